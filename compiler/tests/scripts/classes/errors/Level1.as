dynamic class errors.Level1 {
  public function name():String {
    return "one";
  }
}
