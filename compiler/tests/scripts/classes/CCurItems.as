// A stand-in for a template's menu item class: what the generated menu script calls.
class CCurItems {
  public var id:Number;
  public var level:Number;
  public var text:String;
  public var link:String;
  public var target:String;
  public var props:Array;
  public var subs:Array;

  public function CCurItems(id:Number, level:Number, parent, text:String, link:String, target:String) {
    this.id = id;
    this.level = level;
    this.text = text;
    this.link = link;
    this.target = target;
    props = arguments.slice(6);
    subs = [];
  }

  public function MakingSub(text:String, link:String, target:String):CCurItems {
    var child:CCurItems = new CCurItems(subs.length + 1, level + 1, this, text, link, target);
    child.props = arguments.slice(3);
    subs.push(child);
    return child;
  }
}
