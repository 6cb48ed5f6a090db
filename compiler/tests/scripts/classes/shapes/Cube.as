class shapes.Cube extends shapes.Square implements shapes.ISolid {
  public function volume():Number {
    return area() * 2;
  }
}
