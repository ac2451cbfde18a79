/*
 * Builds three texts from the tables the program runs on: a groff man page, a Markdown option
 * reference and a bash completion script. The man page and the reference are assembled the same
 * way. Core options come first, then batch options, then image options grouped in kOptionGroups
 * order, then keyword lists, placeholders, kSurprises and exit codes. Both use the shared
 * Synopsis, Description, CoreSynopsis and Joined helpers, so both show the same words for each
 * option. Roff escapes every table text that goes into the page. The completion script is built
 * from SettingOptions and CoreOptionDocs rather than the setting table.
 */
#include "app/manual.h"

#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/identity.h"
#include "engine/naming.h"
#include "platform/exit_codes.h"
#include "settings/image_options.h"
#include "settings/product.h"
#include "settings/setting_table.h"
#include "settings/settings_file.h"
#include "settings/vocabulary.h"
#include "settings/worker_threads.h"

namespace rastrel {
namespace {

// Used for option names and profile keys, so the documents show them in the same case as the
// completion script and the test's LowerOptionName checks.
std::string Lower(std::string_view text) { return LowerOptionName(text); }

// The word that stands for an option's value in the synopsis of each option.
std::string_view ValueName(OptionValueKind kind) {
  // Number and Decimal share NUM, since the notes paragraph explains that only --gamma takes a
  // decimal.
  switch (kind) {
    case OptionValueKind::Number:
    case OptionValueKind::Decimal:
      return "NUM";
    case OptionValueKind::Keyword:
      return "KEYWORD";
    case OptionValueKind::Text:
      return "TEXT";
    case OptionValueKind::Mask:
      return "MASK";
    case OptionValueKind::LocalDate:
      return "DATE";
    // A switch has no value word; the empty result makes Synopsis leave out the "=".
    case OptionValueKind::Switch:
      break;
  }
  // Reached for Switch and for any value outside the listed cases.
  return "";
}

// The rows that name an option, image options first, in table order.
std::vector<const SettingRow*> OptionRows(bool batchOptions) {
  // The man page and the reference call this once with true for the batch section and once per
  // group with false. Each call rescans the whole table, so rows keep table order within every
  // section.
  std::vector<const SettingRow*> rows;
  for (const SettingRow& row : ProductSettingTable()) {
    // Rows with an empty option have no command-line name and appear in no option list;
    // batchOption splits the batch section from the image groups.
    if (!row.option.empty() && row.batchOption == batchOptions) rows.push_back(&row);
  }
  return rows;
}

// For example, a Number row gives its lower-cased name followed by "=NUM", and a Switch row gives
// the bare name.
std::string Synopsis(const SettingRow& row) {
  std::string text = Lower(row.option);
  const std::string_view value = ValueName(row.optionKind);
  if (!value.empty()) text.append("=").append(value);
  return text;
}

// What an option does, with its keywords and its profile key where it has one of its own.
std::string Description(const SettingRow& row) {
  // Each clause is added only when it applies, so a plain switch with no profile key and no stage
  // flag shows just its doc text.
  std::string text(row.doc);
  if (row.optionKind == OptionValueKind::Keyword) text += "; KEYWORD = " + KeywordNames(row.keywordList);
  if (!row.profileOption.empty()) text += "; in a profile the key is " + Lower(row.profileOption);
  if (row.stage.flag.get != nullptr) text += "; switches its stage on";
  return text;
}

// With a short name "-o", value "FOLDER" and long name "--output", withShort gives "-o FOLDER,
// --output=FOLDER". A valueless option gives "-q, --quiet"-style text, and the test looks for the
// short name followed by that comma.
std::string CoreSynopsis(const CoreOptionDoc& doc, bool withShort) {
  std::string text;
  if (withShort && !doc.shortName.empty()) {
    text.append(doc.shortName);
    if (!doc.value.empty()) text.append(" ").append(doc.value);
    text.append(", ");
  }
  text.append(doc.longName);
  if (!doc.value.empty()) text.append("=").append(doc.value);
  return text;
}

// ---- roff

// Text as roff shows it literally: backslashes and hyphen-minus signs escaped (so that
// options can be copied from the page), and no line taken for a request.
std::string Roff(std::string_view text) {
  // Roff copies text character by character, so escapes never cross characters and the input needs
  // no pre-processing.
  std::string out;
  // Starts true so that a text beginning with "." or "'" is guarded as well as any line after a
  // newline.
  bool lineStart = true;
  for (const char c : text) {
    // "\&" is a zero-width character. It keeps roff from reading a line such as ".tif files" as a
    // request.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    // Set before the character is written, so the flag describes the next character: only a
    // character straight after a newline counts as a line start.
    lineStart = c == '\n';
    if (c == '\\') {
      // "\e" prints a literal backslash; a bare one would start a roff escape.
      out += "\\e";
    } else if (c == '-') {
      // "\-" makes roff print a real hyphen-minus, so options copied from the page still work.
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// The title goes in unescaped, so callers must pass text that needs no Roff escaping.
void Section(std::string& page, std::string_view title) { page.append(".SH ").append(title).append("\n"); }

void Paragraph(std::string& page, std::string_view text) {
  page.append(".PP\n").append(Roff(text)).append("\n");
}

void Item(std::string& page, std::string_view term, std::string_view text) {
  // A tagged paragraph: the term in bold on the .TP line, its description indented below it; both
  // are escaped.
  page.append(".TP\n\\fB").append(Roff(term)).append("\\fR\n").append(Roff(text)).append("\n");
}

void Example(std::string& page, std::string_view command, std::string_view what) {
  // The description is a normal paragraph; the command follows in an indented (.RS/.RE) example
  // block (.EX/.EE), which keeps its spacing.
  page.append(".PP\n")
      .append(Roff(what))
      .append("\n.PP\n.RS\n.EX\n")
      .append(Roff(command))
      .append("\n.EE\n.RE\n");
}

// Sets the order of the image-option subsections in both documents. Rows of a group not listed
// here appear in neither document.
constexpr SettingGroup kOptionGroups[] = {
    SettingGroup::Input, SettingGroup::Output,    SettingGroup::Transform, SettingGroup::Adjustment,
    SettingGroup::Frame, SettingGroup::Watermark, SettingGroup::Advanced};

// The lists that options parse, each once, with the options that use it.
struct ListUse {
  // The keyword list's number as the setting table and KeywordNames use it.
  int list;
  // Lower-cased option names, in table order.
  std::vector<std::string> options;
};

// Keyword options that share a list are gathered into one entry, so each list is printed once.
// Entries keep the order in which their lists first appear. For example, two rows on list 3 give
// one entry {3, {first, second}}.
std::vector<ListUse> KeywordListUses() {
  std::vector<ListUse> uses;
  for (const SettingRow& row : ProductSettingTable()) {
    if (row.option.empty() || row.optionKind != OptionValueKind::Keyword) continue;
    ListUse* use = nullptr;
    for (ListUse& u : uses) {
      // The scan goes on after a match, but each list is added once, so at most one entry can
      // match.
      if (u.list == row.keywordList) use = &u;
    }
    // The reference returned by emplace_back is used right away, before the vector can grow again.
    if (use == nullptr) use = &uses.emplace_back(ListUse{row.keywordList, {}});
    use->options.push_back(Lower(row.option));
  }
  return uses;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  // A separator goes in only once text is non-empty; an empty vector gives an empty string.
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

std::string SettingsFileText() {
  // The variable is written out literally, as the reader's shell would see it, not expanded here.
  return "$XDG_CONFIG_HOME/" + std::string(kSettingsFamilyName) + "/" + std::string(kSettingsProductName) +
         "/" + std::string(kSettingsFileName);
}

// What people do not expect; said in the manual and the reference alike.
constexpr std::string_view kSurprises[] = {
    "Rotation (--rotation, --wm-text-rotation, --wm-image-rotation) turns counter-clockwise.",
    "The literal text of a file-name mask is lower-cased: --filename-mask=Scan_%n% writes scan_00001.jpg. "
    "Placeholder values keep their case.",
    "A resize does not keep the aspect ratio unless --keep-aspect-ratio is given, and it needs both --width "
    "and "
    "--height; with --keep-aspect-ratio the picture fits within both.",
    "Greyscale pages written at the automatic depth (--jpg-bpp=0) are stored with three colour channels; "
    "--jpg-bpp=8 writes one.",
    "A keyword that matches nothing selects the list's first keyword, and a number stops at its first "
    "unfitting character; both are named on standard error.",
    "Options are read in order: a later option overrides an earlier one or a profile before it.",
};

}  // namespace

std::string ManualPage() {
  std::string page;
  // A roff comment line (.\"), which groff does not print.
  page += ".\\\" Made by the build from the program's own option tables; edits here are lost.\n";
  // The date field of .TH is left empty; the title text is escaped because it comes from code, not
  // a literal.
  page += ".TH RASTREL 1 \"\" \"" + Roff(TitleText()) + "\" \"User Commands\"\n";
  Section(page, "NAME");
  // Written raw rather than through Roff, so the dash is already escaped by hand.
  page += "rastrel \\- batch converter of TIFF images into JPEG files\n";
  Section(page, "SYNOPSIS");
  // Raw roff with bold and italic font changes, so it bypasses Roff and escapes its own dashes.
  page +=
      ".B rastrel\n\\fB\\-i\\fR \\fIINPUT\\fR [\\fIINPUT\\fR...] [\\fB\\-i\\fR \\fIINPUT\\fR...] "
      "[\\fB\\-o\\fR \\fIFOLDER\\fR] [\\fIOPTION\\fR...]\n.br\n.B rastrel\n\\fB\\-h\\fR | \\fB\\-v\\fR\n";

  Section(page, "DESCRIPTION");
  Paragraph(
      page,
      "rastrel converts TIFF images, single-page and multi-page, into JPEG files: one file, the files of a "
      "list, or every TIFF file of a folder tree, each page transformed on the way if asked (rotation, "
      "resizing, flips, colour correction, greyscale, threshold, dithering, a solid frame, a text or "
      "picture watermark) and written under a name made from a file-name mask.");
  Paragraph(
      page,
      "Each -i adds an input; after an input option, further parameters that name existing files or folders "
      "join the batch too, so a shell glob such as -i scans/*.tif converts every file it expands to. A file "
      "named twice is converted once. An input ending in .txt or .lst is a list of paths, one per line; "
      "-i - reads such a list from standard input. Outputs go to the folder given with -o, which must "
      "exist, or beside the first input (in the working folder for -i -). Subfolders of a folder input are "
      "kept below the output folder "
      "unless --no-subfolders is given.");
  Paragraph(
      page,
      "Every output is written under a temporary name and moved into place when complete, so an "
      "interrupted run never leaves a partial file; the files are on disk when the batch ends. Files are "
      "converted in worker processes, one per processor unless --threads says otherwise; the outputs and "
      "the printed lines are the same for any number of workers.");
  Paragraph(
      page,
      "Standard output carries the progress and summary lines; warnings about the command line, files not "
      "converted and other diagnostics go to standard error.");

  Section(page, "OPTIONS");
  page += ".SS \"Core options\"\n";
  // Core options come from CoreOptionDocs, not the setting table, and list the short form first.
  for (const CoreOptionDoc& doc : CoreOptionDocs()) Item(page, CoreSynopsis(doc, true), doc.doc);
  page += ".SS \"Batch options\"\n";
  Paragraph(page, "They change how a batch runs, not the pictures; a profile may give them too.");
  // Batch options precede the image groups, whatever their place in the table.
  for (const SettingRow* row : OptionRows(true)) Item(page, Synopsis(*row), Description(*row));
  for (const SettingGroup group : kOptionGroups) {
    page += ".SS \"" + std::string(SettingGroupName(group)) + " options\"\n";
    for (const SettingRow* row : OptionRows(false)) {
      if (row->group == group) Item(page, Synopsis(*row), Description(*row));
    }
  }
  Paragraph(
      page,
      "NUM is an integer (a leading $ for hexadecimal, % for binary) or, for --gamma, a decimal with a "
      "point. TEXT and MASK may be quoted. Colours are six hexadecimal digits RRGGBB. Options that take a "
      "value need it after =, in the same word: --width=800, not --width 800. Switches take no value.");

  Section(page, "KEYWORDS");
  Paragraph(page, "Keywords are matched without regard to case.");
  // One item per keyword list: the term is every option that uses the list, and the text is the
  // list's keywords.
  for (const ListUse& use : KeywordListUses()) Item(page, Joined(use.options), KeywordNames(use.list));

  Section(page, "PLACEHOLDERS");
  Paragraph(
      page,
      "A file-name mask (--filename-mask) and a watermark text (--wm-text) may hold these placeholders, "
      "matched without regard to case. A multi-page file whose mask has no %frame% gets the page number "
      "in brackets before the extension, and a name already written by the batch gets \" (2)\" before "
      "the extension.");
  for (const PlaceholderDoc& placeholder : PlaceholderDocs()) Item(page, placeholder.name, placeholder.doc);
  Paragraph(
      page,
      "A mask with %n% or %rnd% numbers files in input order, counting only files converted; a batch with "
      "them converts one file at a time when they appear in a watermark text.");

  Section(page, "PROFILE FILES");
  Paragraph(
      page,
      "--profile=FILE applies a profile at its place on the command line. A profile is an INI file whose "
      "[CLI] group holds option names as keys, with the value after =; other groups are ignored, and so "
      "are -i, -o, -c, --profile and the switches of the core options. Switch keys need a value to be "
      "valid INI, which is ignored. Text values keep their double quotes, except the file-name mask.");
  // A literal profile example in an indented example block. It bypasses Roff, so every "-" is
  // escaped by hand.
  page +=
      ".PP\n.RS\n.EX\n[CLI]\n\\-\\-jpg\\-quality = 80\n\\-\\-width = 50\n\\-\\-width\\-unit = percent\n"
      "\\-\\-height = 50\n\\-\\-height\\-unit = percent\n\\-\\-existing = skip\n.EE\n.RE\n";

  Section(page, "NOTES");
  for (const std::string_view surprise : kSurprises) Paragraph(page, surprise);

  Section(page, "EXIT STATUS");
  // Term and text come from the same exit-code list the program returns from, so the numbers
  // cannot drift.
  for (const ExitCode code : kExitCodes)
    Item(page, std::to_string(ExitCodeValue(code)), ExitCodeMeaning(code));
  Paragraph(page, "Warnings about the command line do not change the exit status.");

  Section(page, "ENVIRONMENT");
  Item(page, "XDG_CONFIG_HOME", "Base folder of the settings of the windowed program (default ~/.config).");
  Item(page, "XDG_RUNTIME_DIR",
       "Folder of the lock that lets one copy run at a time (default /tmp/rastrel-UID).");
  Item(page, "TZ", "Time zone of the date placeholders and of --file-timestamp-custom dates.");

  Section(page, "FILES");
  Item(page, SettingsFileText(), "Settings of the windowed program; a console run never reads or writes it.");
  Item(page, "rastrel-overlay.so",
       "The drawing module for frames and watermarks, found beside the program or in ../lib/rastrel/ "
       "relative to it.");

  Section(page, "EXAMPLES");
  Example(page, "rastrel -i scan.tif", "Convert one file; scan.jpg is written beside it:");
  Example(page, "rastrel -i scans/*.tif -o out/ --jpg-quality=90", "Convert the files a shell glob names:");
  Example(page, "find /archive -name '*.tif' -newer stamp | rastrel -i - -o out/ --existing=skip",
          "Convert what a list on standard input names, leaving outputs that exist already alone:");
  Example(page, "rastrel -i scans/ -o out/ --width=1600 --height=1600 --keep-aspect-ratio",
          "Fit every page of a folder tree within 1600 x 1600 pixels:");
  Example(page,
          "rastrel -i scans/ -o out/ --filename-mask=%filename%_%yyyy%%mm%%dd%.%ext% --greyscale --jpg-bpp=8",
          "Write greyscale files with one channel, dated names:");
  return page;
}

std::string OptionsReference() {
  std::string text;
  // The test that reads docs/options.md compares it with this text byte for byte. Any change here
  // needs the stored copy replaced.
  text +=
      "<!-- Made by the build from the program's own option tables (tools/generate_docs.cpp); a test "
      "fails when this copy differs. -->\n\n";
  text += "# rastrel options\n\n";
  text +=
      "Every option of `rastrel`, as `rastrel(1)` lists them. Options that take a value need it after `=` in "
      "the same word (`--width=800`); switches take none. NUM is an integer (a leading `$` for hexadecimal, "
      "`%` for binary) or, for `--gamma`, a decimal with a point; colours are six hexadecimal digits "
      "RRGGBB.\n\n";
  // Markdown tables take the text unescaped; each row is "| option | description |" with the
  // option in backticks.
  text += "## Core options\n\n| Option | What it does |\n|---|---|\n";
  for (const CoreOptionDoc& doc : CoreOptionDocs())
    text += "| `" + CoreSynopsis(doc, true) + "` | " + std::string(doc.doc) + " |\n";
  text +=
      "\n## Batch options\n\nThey change how a batch runs, not the pictures; a profile may give them "
      "too.\n\n";
  text += "| Option | What it does |\n|---|---|\n";
  // Same rows and order as the man page's batch section.
  for (const SettingRow* row : OptionRows(true))
    text += "| `" + Synopsis(*row) + "` | " + Description(*row) + " |\n";
  for (const SettingGroup group : kOptionGroups) {
    text +=
        "\n## " + std::string(SettingGroupName(group)) + " options\n\n| Option | What it does |\n|---|---|\n";
    for (const SettingRow* row : OptionRows(false)) {
      if (row->group == group) text += "| `" + Synopsis(*row) + "` | " + Description(*row) + " |\n";
    }
  }
  text += "\n## Keywords\n\nMatched without regard to case.\n\n| Options | Keywords |\n|---|---|\n";
  // Same grouping as the man page's KEYWORDS section, one row per list.
  for (const ListUse& use : KeywordListUses()) {
    text += "| `" + Joined(use.options) + "` | " + KeywordNames(use.list) + " |\n";
  }
  text +=
      "\n## Placeholders\n\nIn `--filename-mask` and `--wm-text`.\n\n| Placeholder | Gives |\n|---|---|\n";
  for (const PlaceholderDoc& placeholder : PlaceholderDocs()) {
    text += "| `" + std::string(placeholder.name) + "` | " + std::string(placeholder.doc) + " |\n";
  }
  text += "\n## Worth knowing\n\n";
  for (const std::string_view surprise : kSurprises) text += "- " + std::string(surprise) + "\n";
  text += "\n## Exit status\n\n| Code | Meaning |\n|---|---|\n";
  // Same codes and meanings as the man page's EXIT STATUS section.
  for (const ExitCode code : kExitCodes) {
    text += "| " + std::to_string(ExitCodeValue(code)) + " | " + ExitCodeMeaning(code) + " |\n";
  }
  return text;
}

std::string BashCompletion() {
  std::string script;
  script += "# bash completion for rastrel; made by the build from the program's own option tables.\n";
  script += "_rastrel() {\n";
  // cur is the word being completed and prev the word before it. option and value start empty and
  // are set only when a value is being completed.
  script += "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} option= value=\n";
  script += "  # \"=\" separates words for readline: --jpg-chroma=lo arrives as --jpg-chroma, =, lo.\n";
  // The whole "--name=value" arrived as one word (when "=" does not split words), so it is split
  // at the first "=".
  script += "  if [[ $cur == --*=* ]]; then option=${cur%%=*}; value=${cur#*=}\n";
  // The cursor sits right after "=": the option is the previous word and no value is typed yet.
  script += "  elif [[ $cur == = ]]; then option=$prev\n";
  // A value has been started after "=", so the option is two words back; the index check keeps
  // COMP_CWORD-2 from going negative.
  script +=
      "  elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then option=${COMP_WORDS[COMP_CWORD-2]}; value=$cur\n";
  script += "  fi\n";
  script += "  if [[ -n $option ]]; then\n";
  script += "    local words=\n";
  // ${option,,} lower-cases the typed option, so options typed in any case match these lower-case
  // patterns.
  script += "    case ${option,,} in\n";
  // Options whose value is a path complete file names instead of keywords.
  script +=
      "      --input|--output|--profile|--wm-image) COMPREPLY=($(compgen -f -- \"$value\")); return ;;\n";
  // One case arm per keyword option, mapping the option to the words compgen offers.
  for (const ImageOption& option : SettingOptions()) {
    if (option.kind != OptionValueKind::Keyword) continue;
    script += "      " + Lower(option.name) + ") words=\"";
    std::string words = KeywordNames(option.keywordList);
    // KeywordNames separates keywords with commas; turning them into spaces gives a word list for
    // compgen -W.
    for (char& c : words) {
      if (c == ',') c = ' ';
    }
    std::string squeezed;
    // Collapses runs of spaces: "lo, hi" becomes "lo  hi" and then "lo hi".
    for (const char c : words) {
      if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += c;
    }
    script += squeezed + "\" ;;\n";
  }
  script += "    esac\n";
  // The typed value is lower-cased before matching, so keywords are offered whatever case the user
  // types.
  script += "    COMPREPLY=($(compgen -W \"$words\" -- \"${value,,}\"))\n";
  script += "    return\n";
  script += "  fi\n";
  script += "  case $prev in\n";
  // After a short input or output option, in either case, the next word is a path.
  script += "    -i|-I|-o|-O) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
  script += "  esac\n";
  script += "  if [[ $cur == -* ]]; then\n";
  script += "    local options=\"";
  std::string options;
  for (const CoreOptionDoc& doc : CoreOptionDocs()) {
    if (!doc.shortName.empty()) options += std::string(doc.shortName) + " ";
    // Options that take a value are listed with a trailing "=", so completing them leaves the
    // cursor ready for the value.
    options += std::string(doc.longName) + (doc.value.empty() ? " " : "= ");
  }
  for (const ImageOption& option : SettingOptions()) {
    options += Lower(option.name) + (option.kind == OptionValueKind::Switch ? " " : "= ");
  }
  // Drops the separator left after the last entry.
  options.pop_back();
  script += options + "\"\n";
  script += "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n";
  script += "    # An option that takes a value goes on with its value, not a space.\n";
  // Only a single "="-ending match suppresses the space; several matches keep normal spacing.
  // Errors from compopt are discarded.
  script +=
      "    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then compopt -o nospace 2>/dev/null; "
      "fi\n";
  script += "  else\n";
  script += "    COMPREPLY=($(compgen -f -- \"$cur\"))\n";
  script += "  fi\n";
  script += "}\n";
  // -o filenames makes bash treat file completions as names, adding "/" to folders and quoting as
  // needed.
  script += "complete -o filenames -F _rastrel rastrel\n";
  return script;
}

}  // namespace rastrel
