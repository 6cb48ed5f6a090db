class ui.Widget extends MovieClip {
  public var label:String;
  private var clicks:Number = 0;

  public function Widget() {
    label = "w" + _name;
  }

  public function moveTo2(x:Number, y:Number):Void {
    _x = x;
    _y = y;
  }

  public function report():String {
    return label + " at " + _x + "," + _y + " visible " + _visible;
  }
}
