class bad.NoArea implements shapes.IArea {
  public function perimeter():Number {
    return 0;
  }
}
