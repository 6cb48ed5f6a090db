import ui.Settings;

class ui.Registry {
  // Uses another class's static value while the classes are being defined.
  public static var prefix:String = Settings.NAME + ":";
  private static var items:Array = [];
  private var owner:String;

  public function Registry(owner:String) {
    this.owner = owner;
  }

  public static function add(item:String):Number {
    items.push(prefix + item);
    return count();
  }

  public static function count():Number {
    return items.length;
  }

  public function get summary():String {
    return owner + " has " + describeAll();
  }

  public function set summary(value:String):Void {
    owner = value;
  }

  private function describeAll():String {
    var parts:Array = [];
    var self = this;
    var visit = function(s:String) {
      parts.push(s + "@" + self.owner);
    };
    for (var i:Number = 0; i < items.length; i++) visit(items[i]);
    return parts.join(";");
  }
}
