interface shapes.ISolid extends shapes.IArea {
  function volume():Number;
}
