// 8.3 names for the host names of one folder.
//
// A host name whose upper-case form is a valid 8.3 name keeps that form,
// unless another host name of the folder has the same upper-case form: then
// the one spelled exactly in upper case keeps it, else the first in byte
// order. Every other name gets an alias STEM~N.EXT: the stem is the first
// letters of the cleaned-up name, N starts at a value drawn from a hash of
// the host name and climbs past names already taken, and names are given
// aliases in byte order of their host names. So the result depends only on
// the set of names in the folder: not on the order the host lists them, nor
// on the order they were created, and it is the same on every run.
//
// Names that begin with a dot are hidden: they get no 8.3 name at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// True for an upper-case 8.3 name: 1 to 8 name characters, optionally a dot
// and 1 to 3 more. Name characters are A-Z, 0-9 and ! # $ % & ' ( ) - @ ^ _
// ` { } ~.
bool IsValidShortName(std::string_view name);

// ASCII upper case; other bytes stay.
std::string UpperAscii(std::string_view text);

// The 8.3 name of each host name, at the same position; empty for a hidden
// name. The host names must be distinct.
std::vector<std::string> AssignShortNames(const std::vector<std::string>& hostNames);
// The same names by the plain steps (a string built and looked up in a set
// of strings for every candidate alias), kept as the measure the fast one
// is tested against.
std::vector<std::string> AssignShortNamesPlain(const std::vector<std::string>& hostNames);

}  // namespace dos
