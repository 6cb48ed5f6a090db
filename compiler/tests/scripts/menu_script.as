// The menu script as the editor generates it (stage lines, declarations, one CCurItems per
// top-level item, MakingSub for sub items, the closing block), run against stand-in classes.
var base = {item: {}, menu: {}};
base.MakingRootMenu = function(items) {
  for (var i = 0; i < items.length; i++) {
    var it = items[i];
    trace(it.id + " " + it.text + " " + it.link + " " + it.target + " props " + it.props.length + " subs " + it.subs.length);
    for (var j = 0; j < it.subs.length; j++) {
      var s = it.subs[j];
      trace("  " + s.level + " " + s.text + " " + s.props.length + " " + s.props[s.props.length - 1] + " subs " + s.subs.length);
    }
  }
  trace(_global.stageWidth + "x" + _global.stageHeight + " " + levelid);
};
_global.stageWidth = 550;
						 _global.stageHeight = 400;
	Stage.align = "TL";
						   Stage.scaleMode = "noScale";
						   var RootItem = new Array();
						   var MainItem;
						   var Id = 0;
						   var levelid = 1;
						   var XScale, YScale;
	MainItem = new CCurItems(++Id, 1, 0,"Home","http://example.com/a?b=1%20","_self","fade",5,1,"right",100,120,22,"Arial",12,"#000000","#FF0000","#0000FF","left","middle",0,1,0,0,0,1,0,0,0,4,2,0,0);
	RootItem.push(MainItem);
	SubItem1 = MainItem.MakingSub("Say \"hi\"","sub.html","_blank","fade",5,1,"right",100,120,22,"Arial",12,"#000000","#FF0000","#0000FF","left","middle",0,1,0,0,0,1,0,0,0,4,2,0,0,5,6,7,8);
	SubItem2 = SubItem1.MakingSub("Deep","deep.html","","fade",5,1,"right",100,120,22,"Arial",12,"#000000","#FF0000","#0000FF","left","middle",0,1,0,0,0,1,0,0,0,4,2,0,0,5,6,7,8);
	SubItem1 = MainItem.MakingSub("Back\\slash","b.html","_top","fade",5,1,"right",100,120,22,"Arial",12,"#000000","#FF0000","#0000FF","left","middle",0,1,0,0,0,1,0,0,0,4,2,0,0,5,6,7,8);
	MainItem = new CCurItems(++Id, 1, 0,"About","about.html","_self","fade",5,1,"right",100,120,22,"Arial",12,"#000000","#FF0000","#0000FF","left","middle",0,1,0,0,0,1,0,0,0,4,2,0,0);
	RootItem.push(MainItem);
	if (RootItem.length > 0)
				  {
					  base.MakingRootMenu(RootItem);
					  base.item._visible = false;
				  }
				  if (RootItem.length == 0)
				  {
					  base.menu._visible = false;
				  }

// expect: 1 Home http://example.com/a?b=1%20 _self props 27 subs 2
// expect:   2 Say "hi" 31 8 subs 1
// expect:   2 Back\slash 31 8 subs 0
// expect: 2 About about.html _self props 27 subs 0
// expect: 550x400 1
