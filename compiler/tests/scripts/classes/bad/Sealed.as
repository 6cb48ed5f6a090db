class bad.Sealed {
  private var secret:Number = 1;
  public var open:Number = 2;

  public function peek():Number {
    return secret + this.open;
  }

  public function broken():Void {
    this.missing = 3;
  }
}
