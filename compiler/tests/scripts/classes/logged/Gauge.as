// Accessors whose getter has a side effect: every read is traced.
class logged.Gauge {
  private var level:Number = 0;
  private static var limit:Number = 10;
  private var note:String;

  public function get value():Number {
    trace("get " + level);
    return level;
  }

  public function set value(v:Number):Void {
    trace("set " + v);
    if (v < 0) return;
    level = v;
  }

  public static function get max():Number {
    trace("get max " + limit);
    return limit;
  }

  public static function set max(v:Number):Void {
    limit = v;
  }

  // A setter without a getter.
  public function set memo(text:String):Void {
    note = text;
    trace("memo " + note);
  }
}
