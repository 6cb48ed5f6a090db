class ui.Settings {
  public static var NAME:String = "cfg";
}
