class errors.Level2 extends errors.Level1 {
  public function name():String {
    return "two<" + super.name() + ">";
  }
}
