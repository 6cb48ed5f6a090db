interface shapes.IArea {
  function area():Number;
}
