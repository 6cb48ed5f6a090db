class cycle.B extends cycle.A {
}
