class stally.Board {
  static var label:String = "package";
}
