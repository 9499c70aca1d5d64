// The translator options a user sets on the driver's command line: "--set NAME=VALUE" for any
// read (ir_) or write (iw_) option of the option store, and "--options FILE" for an option
// file in the store's own format.
#pragma once

#include <string>
#include <vector>

namespace kiges_driver {

/// Sets the option `name` from the text `value`. Integer options take a decimal integer
/// (iw_write_unit also a units name such as INCH or MM), real options a finite number, switches
/// 0, 1, true or false, text options any text. Answers "" when set, else why not.
std::string setOption(const std::string& name, const std::string& value);

/// Reads the option file `path` (iges_options::read_default_from_file). Answers "" when read,
/// else why not (the system's reason when it cannot be opened).
std::string readOptionFile(const std::string& path);

/// The names accepted by setOption, read options first, in the order of the store.
std::vector<std::string> optionNames();

} // namespace kiges_driver
