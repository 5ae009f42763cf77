#pragma once
// Texts in the ANSI code page and whole files by their UTF-16 names, for the tests that
// check that narrow names reach the files the wide names name.

#include <string>

namespace tesslar::testing {

// The text in the ANSI code page; fails the current test when the code page has no form
// for one of its characters.
std::string Ansi(const std::wstring& text);
// The ANSI text in UTF-16.
std::wstring Wide(const std::string& ansi);

// Whole files through the wide calls, apart from the narrow ones under test. ReadWide
// gives "(missing)" for a file it cannot open.
std::string ReadWide(const std::wstring& path);
void WriteWide(const std::wstring& path, const std::string& bytes);

}  // namespace tesslar::testing
