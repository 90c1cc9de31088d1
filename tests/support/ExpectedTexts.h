// What callers and users are promised, written out by hand once for every test that checks it:
// the bytes of each status file and the text of each error box. They are the contract, so they
// are not read from the program's own tables.
#pragma once

#include <string>

namespace expected {

// Status files.
inline const std::string kSuccess = "SUCCESS\r\n";

inline const std::string kModFileInUseStatus =
    "ERROR\r\nThe ModData.txt File is in use. \r\nClick the Start button on \r\n"
    "the CloseFile Script and \r\ntry again.\r\n";

// A start or an end text that was not found, as the search compared it.
inline std::string NotFoundStatus(const std::string& text) {
  return "ERROR\r\nThe search string " + text + " could not be found\r\n";
}

inline std::string CodeNotFoundStatus(const std::string& code) {
  return "ERROR\r\nCould not find " + code + ". \r\nCheck the spelling and format of the entries in\r\n"
         "your parameters string.\r\n";
}

inline const std::string kPosBeyondEndStatus =
    "ERROR\r\nThe Start Position sent is beyond the end of the file \r\n";

inline const std::string kTooManyEntriesStatus =
    "ERROR\r\nToo many entries in your parameters string.\r\n"
    "Only the first 100 entries are applied as replacement pairs\r\n"
    "and only the first 101 are read; the rest were not used.\r\n";

// The Windows program's command string held a character its ANSI code page cannot carry.
inline const std::string kUncarriedHelp =
    "No text was processed. Write the command string with characters of that code page only;\r\n"
    "control codes such as ::VL, ::QD or ::124 stand for characters by name or number.";

inline std::string UncarriedStatus(const std::string& character, const std::string& codePage) {
  return "ERROR\r\nThe command string holds the character " + character + ", which code page " +
         codePage + " cannot carry.\r\n" + kUncarriedHelp + "\r\n";
}

// Message boxes: lines joined with CR LF, none at the end.
inline const std::string kModFileInUseBox =
    "         The ModData.txt file is in use\r\n"
    "Click the Start button on the CloseFile script to close it\r\n"
    "and then click the Retry button here to try again.\r\n"
    "Otherwise, click Abort to cancel this program and then\r\n"
    "click the Start button on the CloseFile script. Then try\r\n"
    "running your script again.";

inline const std::string kModFileStillInUseBox =
    "        The ModData.txt file is still in use\r\n"
    "A new ModData.txt file will NOT be generated. One more\r\n"
    "thing to try is to save your work in the Project and\r\n"
    "then close the project and re-open it and try again.";

inline std::string StartTextNotFoundBox(const std::string& text) {
  return "The search string \"" + text + "\" could not be found\r\n"
         "A new ModData.txt file will be generated, however the\r\n"
         "text processed will be from the start of the RawData file.";
}

inline std::string EndTextNotFoundBox(const std::string& text) {
  return "The search string \"" + text + "\" could not be found\r\n"
         "A new ModData.txt file will be generated, however\r\n"
         "the text processed will be to the end of the RawData file.";
}

inline const std::string kPosBeyondEndBox =
    "The Start Position sent is beyond the end of the file \r\n"
    "A new ModData.txt file will be generated, however the \r\n"
    "text processed will be from the start of the RawData file.";

inline std::string UncarriedBox(const std::string& character, const std::string& codePage) {
  return "The command string holds the character " + character + ", which code page " +
         codePage + " cannot carry.\r\n" + kUncarriedHelp;
}

inline std::string CodeNotFoundBox(const std::string& code) {
  return "ERROR: Could not find  " + code + "\r\nCheck the spelling and format of the entries in "
         "\r\nyour parameters string.";
}

}  // namespace expected
