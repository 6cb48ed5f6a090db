class errors.Level3 extends errors.Level2 {
  public function name():String {
    return "three<" + super.name() + ">";
  }
}
