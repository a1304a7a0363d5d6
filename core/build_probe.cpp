namespace t2 { int BuildProbe() { return 1; } }
