// One menu item as the generated menu script describes it: its text, link and target, then the
// look of its menu level as positional values (the general values showType and fadeSpeed, then the
// item values of the root or submenu set). Values that are not passed (templates of other styles)
// keep the defaults below. The sub items of an item hang in `subs`, in order.
class CCurItems {
  public var id:Number;
  public var level:Number;
  public var parentItem:Object;
  public var text:String;
  public var url:String;
  public var target:String;
  public var subs:Array;

  public var showType:String;
  public var fadeSpeed:Number;
  public var horizontal:Boolean;
  public var subshowPos:String;
  public var alpha:Number;
  public var width:Number;
  public var height:Number;
  public var font:String;
  public var fontSize:Number;
  public var fontColor_n:Number;
  public var fontColor_o:Number;
  public var fontColor_p:Number;
  public var alignX:String;
  public var alignY:String;
  public var fontBold_n:Boolean;
  public var fontBold_o:Boolean;
  public var fontBold_p:Boolean;
  public var fontItalic_n:Boolean;
  public var fontItalic_o:Boolean;
  public var fontItalic_p:Boolean;
  public var underline_n:Boolean;
  public var underline_o:Boolean;
  public var underline_p:Boolean;
  public var textXoff:Number;
  public var textYoff:Number;
  public var spacingX:Number;
  public var spacingY:Number;
  public var offsetItems_x:Number;
  public var offsetItems_y:Number;
  public var offsetRoot_x:Number;
  public var offsetRoot_y:Number;

  // (id, level, parent, text, url, target, showType, fadeSpeed, horizontal, ... spacingY)
  public function CCurItems(id:Number, level:Number, parentItem:Object, text:String, url:String, target:String) {
    this.id = id;
    this.level = level;
    this.parentItem = parentItem;
    this.text = CCurItems.Text(text, "");
    this.url = CCurItems.Text(url, "");
    this.target = CCurItems.Text(target, "");
    this.subs = new Array();
    ReadLook(arguments, 6);
  }

  // A sub item of this one: (text, url, target, showType, fadeSpeed, horizontal, ... offsetRoot_y).
  public function MakingSub(text:String, url:String, target:String):CCurItems {
    var child:CCurItems = new CCurItems(this.id * 100 + this.subs.length + 1, this.level + 1, this, text, url,
                                        target);
    child.ReadLook(arguments, 3);
    this.subs.push(child);
    return child;
  }

  public function HasSubs():Boolean {
    return this.subs.length > 0;
  }

  // The colour, boldness, slant and underline of a state: "n" normal, "o" over, "p" pressed.
  public function StateColour(state:String):Number {
    return this["fontColor_" + state];
  }
  public function StateBold(state:String):Boolean {
    return this["fontBold_" + state];
  }
  public function StateItalic(state:String):Boolean {
    return this["fontItalic_" + state];
  }
  public function StateUnderline(state:String):Boolean {
    return this["underline_" + state];
  }

  public function ReadLook(values:Array, first:Number):Void {
    var i:Number = first;
    showType = CCurItems.Text(values[i++], "roll over");
    fadeSpeed = CCurItems.Num(values[i++], 0);
    horizontal = CCurItems.Flag(values[i++], false);
    subshowPos = CCurItems.Text(values[i++], "down");
    alpha = CCurItems.Num(values[i++], 100);
    width = CCurItems.Num(values[i++], 120);
    height = CCurItems.Num(values[i++], 24);
    font = CCurItems.Text(values[i++], "Arial");
    fontSize = CCurItems.Num(values[i++], 12);
    fontColor_n = CCurItems.Colour(values[i++], 0x000000);
    fontColor_o = CCurItems.Colour(values[i++], 0x000000);
    fontColor_p = CCurItems.Colour(values[i++], 0x000000);
    alignX = CCurItems.Text(values[i++], "center");
    alignY = CCurItems.Text(values[i++], "center");
    fontBold_n = CCurItems.Flag(values[i++], false);
    fontBold_o = CCurItems.Flag(values[i++], false);
    fontBold_p = CCurItems.Flag(values[i++], false);
    fontItalic_n = CCurItems.Flag(values[i++], false);
    fontItalic_o = CCurItems.Flag(values[i++], false);
    fontItalic_p = CCurItems.Flag(values[i++], false);
    underline_n = CCurItems.Flag(values[i++], false);
    underline_o = CCurItems.Flag(values[i++], false);
    underline_p = CCurItems.Flag(values[i++], false);
    textXoff = CCurItems.Num(values[i++], 0);
    textYoff = CCurItems.Num(values[i++], 0);
    spacingX = CCurItems.Num(values[i++], 0);
    spacingY = CCurItems.Num(values[i++], 0);
    offsetItems_x = CCurItems.Num(values[i++], 0);
    offsetItems_y = CCurItems.Num(values[i++], 0);
    offsetRoot_x = CCurItems.Num(values[i++], 0);
    offsetRoot_y = CCurItems.Num(values[i++], 0);
  }

  public static function Text(value, fallback:String):String {
    if (value == undefined || value == null) return fallback;
    return String(value);
  }

  public static function Num(value, fallback:Number):Number {
    if (value == undefined || value === "") return fallback;
    var n:Number = Number(value);
    if (isNaN(n)) return fallback;
    return n;
  }

  public static function Flag(value, fallback:Boolean):Boolean {
    if (value == undefined) return fallback;
    if (value === true || value === false) return value;
    return String(value).toLowerCase() == "true";
  }

  // "0xRRGGBB" or "#RRGGBB" (or a number) as a colour number.
  public static function Colour(value, fallback:Number):Number {
    if (value == undefined || value === "") return fallback;
    if (typeof(value) == "number") return value;
    var s:String = String(value);
    if (s.charAt(0) == "#") s = s.substr(1);
    else if (s.substr(0, 2).toLowerCase() == "0x") s = s.substr(2);
    var n:Number = parseInt(s, 16);
    if (isNaN(n)) return fallback;
    return n;
  }
}
