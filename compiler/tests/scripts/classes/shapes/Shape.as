import util.Counter;

class shapes.Shape {
  public static var created:Number = 0;
  private var _name:String;
  public var tags:Array;

  public function Shape(name:String) {
    _name = name;
    tags = [];
    created++;
    Counter.bump();
  }

  public function get name():String {
    return _name;
  }

  public function set name(value:String):Void {
    _name = value.toUpperCase();
  }

  public function describe():String {
    return "shape " + name;
  }

  public static function count():Number {
    return created;
  }
}
