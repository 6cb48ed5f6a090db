class shapes.Square extends shapes.Shape implements shapes.IArea {
  private var side:Number = 2;

  public function area():Number {
    return side * side;
  }
}
