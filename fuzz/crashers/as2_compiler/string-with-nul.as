0trace("a\x00b");
