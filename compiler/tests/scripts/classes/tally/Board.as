class tally.Board {
  static var label:String = "package";
}
