class broken.Syntax {
  public function Syntax() {
    var x = ;
  }
}
