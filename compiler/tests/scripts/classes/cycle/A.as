class cycle.A extends cycle.B {
}
