intrinsic class lib.Native {
  public var level:Number;
  public function go():Void;
}
