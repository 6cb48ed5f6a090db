#pragma once
// Makes the library's audio splitter available to intelligent connect, so that a bare MPEG audio
// file opened by a file source finds its parser. Safe to call any number of times.
void RegisterSoundFilters();
