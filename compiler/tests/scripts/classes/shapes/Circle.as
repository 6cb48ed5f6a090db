import shapes.IArea;

class shapes.Circle extends shapes.Shape implements IArea {
  private var radius:Number;
  public static var PI_ISH:Number = 3;

  public function Circle(r:Number) {
    super("circle");
    radius = r;
  }

  public function area():Number {
    return PI_ISH * radius * radius;
  }

  public function describe():String {
    return super.describe() + " r=" + radius;
  }
}
