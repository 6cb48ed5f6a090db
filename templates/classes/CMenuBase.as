// The base clip of a menu template. The generated menu script makes one CCurItems per menu item
// and hands the top-level ones to MakingRootMenu, which lays the menu out inside the child clip
// `menu`: one instance of the library symbol "Menus" per top-level item, one of "ChildMenus" per
// sub item, each with the child clips "bg" (normal look) and "hi" (look under the mouse) sized to
// the item, and a text field "label". A submenu opens below or beside its item (subshowPos) on a
// click or when the mouse comes over it (showType), fading in over fadeSpeed milliseconds.
//
// The base clip's own script calls Install before the clip is placed: the first MakingRootMenu
// call on a clip then makes that clip a CMenuBase (the base clip comes into a menu movie without a
// class of its own).
class CMenuBase extends MovieClip {
  public var menu:MovieClip;
  public var item:MovieClip;
  private var openCount:Number;
  // Frames the pointer has spent off the menu while a submenu opened by roll over is open.
  private var framesOutside:Number;
  // Frames off the menu after which such a submenu closes (the pointer may cross a gap).
  private static var CLOSE_AFTER_FRAMES:Number = 4;

  public function CMenuBase() {
    Prepare();
  }

  public static function Install():Void {
    var clips:Object = MovieClip.prototype;
    if (clips.MakingRootMenu != undefined) return;
    clips.MakingRootMenu = function(items:Array):Void {
      this.__proto__ = CMenuBase.prototype;
      this.MakingRootMenu(items);
    };
    _global.ASSetPropFlags(clips, "MakingRootMenu", 1);
  }

  private function Prepare():Void {
    if (this.menu == undefined) this.menu = this.createEmptyMovieClip("menu", 10);
    if (this.item == undefined) this.item = this.createEmptyMovieClip("item", 5);
    if (this.openCount == undefined) this.openCount = 0;
  }

  public function MakingRootMenu(items:Array):Void {
    Prepare();
    var x:Number = 0;
    var y:Number = 0;
    for (var i:Number = 0; i < items.length; i++) {
      var entry:CCurItems = items[i];
      MakeItem(this.menu, "Menus", "root" + i, 100 + i, entry, x, y);
      if (entry.horizontal) x += entry.width + entry.spacingX;
      else y += entry.height + entry.spacingY;
    }
  }

  // An item clip at (x, y) of its holder, with its label in the normal state.
  private function MakeItem(holder:MovieClip, linkage:String, name:String, depth:Number, entry:CCurItems,
                            x:Number, y:Number):MovieClip {
    var clip = holder.attachMovie(linkage, name, depth);
    if (clip == undefined) clip = holder.createEmptyMovieClip(name, depth);
    clip._x = x;
    clip._y = y;
    clip._alpha = entry.alpha;
    FitPart(clip.bg, entry);
    FitPart(clip.hi, entry);
    clip.hi._visible = false;
    var label:TextField = clip.createTextField("label", 1000, entry.textXoff, 0, entry.width - entry.textXoff,
                                               entry.height);
    label.selectable = false;
    label.text = entry.text;
    clip.entry = entry;
    clip.owner = this;
    ShowState(clip, "n");
    clip.onRollOver = function() {
      this.owner.Over(this);
    };
    clip.onRollOut = function() {
      this.owner.ShowState(this, "n");
    };
    clip.onDragOut = clip.onRollOut;
    clip.onPress = function() {
      this.owner.ShowState(this, "p");
    };
    clip.onRelease = function() {
      this.owner.Release(this);
    };
    return clip;
  }

  private function FitPart(part:MovieClip, entry:CCurItems):Void {
    if (part == undefined) return;
    part._x = 0;
    part._y = 0;
    part._width = entry.width;
    part._height = entry.height;
  }

  // Label format and highlight of a state: "n" normal, "o" over, "p" pressed.
  public function ShowState(clip, state:String):Void {
    var entry:CCurItems = clip.entry;
    var label:TextField = clip.label;
    var format:TextFormat = new TextFormat();
    format.font = entry.font;
    format.size = entry.fontSize;
    format.color = entry.StateColour(state);
    format.bold = entry.StateBold(state);
    format.italic = entry.StateItalic(state);
    format.underline = entry.StateUnderline(state);
    format.align = entry.alignX;
    label.setTextFormat(format);
    var textHeight:Number = label.textHeight + 4;
    if (textHeight > entry.height) textHeight = entry.height;
    label._height = textHeight;
    if (entry.alignY == "top") label._y = entry.textYoff;
    else if (entry.alignY == "bottom") label._y = entry.height - textHeight + entry.textYoff;
    else label._y = (entry.height - textHeight) / 2 + entry.textYoff;
    if (clip.hi != undefined) clip.hi._visible = state != "n";
  }

  public function Over(clip):Void {
    ShowState(clip, "o");
    var entry:CCurItems = clip.entry;
    if (entry.showType != "click") OpenSubmenu(clip);
  }

  public function Release(clip):Void {
    ShowState(clip, "o");
    var entry:CCurItems = clip.entry;
    if (entry.HasSubs()) {
      var open = this.menu["sub" + entry.level];
      if (entry.showType == "click" && open != undefined && open.parentEntry == entry) CloseFrom(entry.level);
      else OpenSubmenu(clip);
      return;
    }
    CloseFrom(1);
    if (entry.url != "") getURL(entry.url, entry.target == "" ? "_self" : entry.target);
  }

  // Opens the submenu of an item, closing any open submenu of the same or a deeper level.
  public function OpenSubmenu(clip):Void {
    var entry:CCurItems = clip.entry;
    CloseFrom(entry.level);
    if (!entry.HasSubs()) return;
    var first:CCurItems = entry.subs[0];
    var holder:MovieClip = this.menu.createEmptyMovieClip("sub" + entry.level, 1000 + entry.level);
    holder.parentEntry = entry;
    var px:Number = clip._x + clip._parent._x;
    var py:Number = clip._y + clip._parent._y;
    var dx:Number = entry.level == 1 ? first.offsetRoot_x : first.offsetItems_x;
    var dy:Number = entry.level == 1 ? first.offsetRoot_y : first.offsetItems_y;
    if (entry.subshowPos == "right") {
      holder._x = px + entry.width + dx;
      holder._y = py + dy;
    } else {
      holder._x = px + dx;
      holder._y = py + entry.height + dy;
    }
    var x:Number = 0;
    var y:Number = 0;
    for (var i:Number = 0; i < entry.subs.length; i++) {
      var sub:CCurItems = entry.subs[i];
      MakeItem(holder, "ChildMenus", "item" + i, 100 + i, sub, x, y);
      if (sub.horizontal) x += sub.width + sub.spacingX;
      else y += sub.height + sub.spacingY;
    }
    this.openCount++;
    if (entry.showType != "click") WatchPointer();
    if (entry.fadeSpeed > 0) {
      holder._alpha = 0;
      holder.step = 100 * (1000 / 12) / entry.fadeSpeed;
      holder.onEnterFrame = function() {
        this._alpha += this.step;
        if (this._alpha >= 100) {
          this._alpha = 100;
          delete this.onEnterFrame;
        }
      };
    }
  }

  // Closes the submenus once the pointer has stayed off the whole menu for a few frames.
  private function WatchPointer():Void {
    var owner = this;
    this.framesOutside = 0;
    this.menu.onEnterFrame = function() {
      if (owner.menu.hitTest(_root._xmouse, _root._ymouse, true)) {
        owner.framesOutside = 0;
      } else if (++owner.framesOutside > CMenuBase.CLOSE_AFTER_FRAMES) {
        owner.CloseFrom(1);
        delete this.onEnterFrame;
      }
    };
  }

  public function CloseFrom(level:Number):Void {
    for (var l:Number = level; l < level + 64; l++) {
      var open = this.menu["sub" + l];
      if (open == undefined) break;
      open.removeMovieClip();
    }
  }
}
