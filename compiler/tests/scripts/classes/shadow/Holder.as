// Members named like the packages tally and stally: inside the class the members win.
class shadow.Holder {
  var tally:Object;
  static var stally:Object = {Board: "static member"};

  function Holder() {
    tally = {Board: "member"};
  }

  function read():String {
    return tally.Board;
  }

  function make():Object {
    return new tally.Board();
  }

  static function readStatic():String {
    return stally.Board.toUpperCase();
  }
}
