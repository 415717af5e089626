// The console's command line: the register's connection data to fill in at
// start, or a request for the help or the version.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

#include "form/connection_fields.h"

struct start_options {
    enum class action { open_window, show_help, show_version };
    action what = action::open_window;
    connection_fields fields;
};

// A command line the console cannot take; the message says why.
class start_option_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads arguments as QCoreApplication::arguments() gives them, the program
// first. The texts are taken as given: the window checks nothing it is typed
// either.
start_options read_start_options(const QStringList& arguments);

// What --help prints.
QString start_options_help();
