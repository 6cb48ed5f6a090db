class util.Counter {
  private static var total:Number = 0;

  public static function bump():Void {
    total += 1;
  }

  public static function get value():Number {
    return total;
  }
}
