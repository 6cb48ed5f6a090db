#pragma once
// Paths. Internally paths use '/', and a '\' is a character of a file name: a path the user chose
// (a file dialog, the command line, the recent-file list) reaches the file system byte for byte.
// Texts that come from files or are built with '\' (catalogue paths, template names, class paths,
// include paths, paths stored in a project) are converted here, once, where they are read, before
// they are joined to a path of this system; the file layers (platform/mfc, platform/win32 and those
// over them) convert nothing.
#include <string>
#include <string_view>

namespace zentrix::win32 {

// Every '\' becomes '/': for a text that is a Windows path by where it comes from (a catalogue or
// template name, relative to a folder of this system).
std::string ToNativePath(std::string_view path);

// A path a file stores that names a file of its own (a picture of a project): one that starts
// with '/' was stored by this system and is kept as it is; any other was written on Windows (a
// drive, a network or a relative path), and its '\' become '/'.
std::string StoredPathToNative(std::string_view path);

// The file name of a path of this system: the text after its last '/' (a '\' is a character of the
// name); the whole path without one.
std::string_view NativeFileName(std::string_view path);
// Its file title: the file name up to its last dot; empty when the name has no dot.
std::string_view NativeFileTitle(std::string_view path);
// The folder of a path of this system: the text before its last '/' ("/" for a name at the root);
// "." for a name without one (the current folder).
std::string NativeFolder(std::string_view path);

}  // namespace zentrix::win32
