// The program's reference documents, made from the tables the program itself runs on (the
// settings table's options and their lines, the core options, the keyword lists, the
// placeholders, the exit codes), so that they cannot say anything the program does not do.
// The build writes them with tools/generate_docs.cpp; a test checks every name is in them.
#pragma once

#include <string>

namespace rastrel {

// The manual page rastrel(1), in the man macros of groff.
std::string ManualPage();

// The option reference docs/options.md, in Markdown.
std::string OptionsReference();

// A bash completion script for options and keyword values.
std::string BashCompletion();

}  // namespace rastrel
