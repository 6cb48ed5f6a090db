// One menu item as the generated menu script describes it: its text, link and target, then the
// look of its menu level as positional values (the general values showType and fadeSpeed, then the
// item values of the root or submenu set). Values that are not passed (templates of other styles)
// keep the defaults below. The sub items of an item hang in `subs`, in order.
//
// A menu may have 100,000 items, all made by one frame's script, which the player stops after 15
// seconds; what an item costs there grows with the memory all items before it took (the player
// collects none while a script runs). So an item is made with no call and little memory of its
// own: every item of a level is given the same look values, read once into a look object that
// those items share as their prototype (an item's look fields are found there), and a sub item is
// an object over its look, not a constructor's run.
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

  // The looks read so far, each with the values it was read from (lookValues), and the one an
  // item took last.
  private static var looks:Array = [];
  private static var lastLook:Object;
  // The list of sub items of an item made by MakingSub until it has any: one empty list for all
  // (MakingSub gives the item its own with the first).
  private static var noSubs:Array = [];
  // How many look values an item is given (ReadLookFields reads them in order).
  private static var LOOK_VALUES:Number = 31;

  // (id, level, parent, text, url, target, showType, fadeSpeed, horizontal, ... spacingY)
  public function CCurItems(id:Number, level:Number, parentItem:Object, text:String, url:String, target:String) {
    this.id = id;
    this.level = level;
    this.parentItem = parentItem;
    // Strings as they are, anything else as Text makes it.
    this.text = typeof(text) == "string" ? text : CCurItems.Text(text, "");
    this.url = typeof(url) == "string" ? url : CCurItems.Text(url, "");
    this.target = typeof(target) == "string" ? target : CCurItems.Text(target, "");
    this.subs = new Array();
    ReadLook(arguments, 6);
  }

  // A sub item of this one: (text, url, target, showType, fadeSpeed, horizontal, ... offsetRoot_y).
  // It is what the constructor and ReadLook make of (id, level + 1, this, text, url, target) and
  // the look values, made here without either's call. The look values are named parameters, which
  // cost no memory: the arguments array, 34 values long, would take more than the item itself.
  public function MakingSub(text:String, url:String, target:String, v0, v1, v2, v3, v4, v5, v6, v7, v8,
                           v9, v10, v11, v12, v13, v14, v15, v16, v17, v18, v19, v20, v21, v22, v23,
                           v24, v25, v26, v27, v28, v29, v30):CCurItems {
    var look:Object = CCurItems.lastLook;
    if (look == undefined ||
        v0 !== look.v0 || v1 !== look.v1 || v2 !== look.v2 || v3 !== look.v3 ||
        v4 !== look.v4 || v5 !== look.v5 || v6 !== look.v6 || v7 !== look.v7 ||
        v8 !== look.v8 || v9 !== look.v9 || v10 !== look.v10 || v11 !== look.v11 ||
        v12 !== look.v12 || v13 !== look.v13 || v14 !== look.v14 || v15 !== look.v15 ||
        v16 !== look.v16 || v17 !== look.v17 || v18 !== look.v18 || v19 !== look.v19 ||
        v20 !== look.v20 || v21 !== look.v21 || v22 !== look.v22 || v23 !== look.v23 ||
        v24 !== look.v24 || v25 !== look.v25 || v26 !== look.v26 || v27 !== look.v27 ||
        v28 !== look.v28 || v29 !== look.v29 || v30 !== look.v30) {
      look = CCurItems.FindLook([v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15,
                                 v16, v17, v18, v19, v20, v21, v22, v23, v24, v25, v26, v27, v28, v29,
                                 v30], 0);
    }
    // Until it has sub items, an item's list of them is its look's empty one.
    var subs:Array = this.subs;
    if (subs == CCurItems.noSubs) subs = this.subs = new Array();
    var child = new Object();
    child.__proto__ = look;
    child.id = this.id * 100 + subs.length + 1;
    child.level = this.level + 1;
    child.parentItem = this;
    child.text = typeof(text) == "string" ? text : CCurItems.Text(text, "");
    child.url = typeof(url) == "string" ? url : CCurItems.Text(url, "");
    child.target = typeof(target) == "string" ? target : CCurItems.Text(target, "");
    subs.push(child);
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

  // The look given by values[first], values[first + 1], ...: this item takes the look object of
  // those values, read once for all the items given the same.
  public function ReadLook(values:Array, first:Number):Void {
    var self:Object = this;
    self.__proto__ = CCurItems.FindLook(values, first);
  }

  // The look object of values[first...], LOOK_VALUES of them (those not given are undefined, as
  // ReadLookFields takes them): one read before from values equal one by one ("16" and 16 are
  // not: they are different colours), else a new one over the class's prototype. A look keeps its
  // values as lookValues and as v0, v1, ... (MakingSub compares those).
  private static function FindLook(values:Array, first:Number):Object {
    var looks:Array = CCurItems.looks;
    for (var n:Number = looks.length - 1; n >= 0; n--) {
      var known:Array = looks[n].lookValues;
      var same:Boolean = true;
      for (var k:Number = 0; same && k < CCurItems.LOOK_VALUES; k++) same = values[first + k] === known[k];
      if (same) return CCurItems.lastLook = looks[n];
    }
    var look:Object = new Object();
    look.__proto__ = CCurItems.prototype;
    look.ReadLookFields(values, first);
    look.subs = CCurItems.noSubs;
    look.lookValues = new Array();
    for (var v:Number = 0; v < CCurItems.LOOK_VALUES; v++) {
      look.lookValues.push(values[first + v]);
      look["v" + v] = values[first + v];
    }
    looks.push(look);
    return CCurItems.lastLook = look;
  }

  // Reads the look fields from values[first...] into this object.
  private function ReadLookFields(values:Array, first:Number):Void {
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
