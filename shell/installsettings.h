// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef INSTALLSETTINGS_H
#define INSTALLSETTINGS_H

// Where the program keeps its files and which credential it writes into a new
// credential file. These are fixed when the program is built (see the CMake
// cache variables TAVRO_SCAN_DIR, TAVRO_INITIAL_USER_NAME and
// TAVRO_INITIAL_PASSWORD); nothing changes them at run time. Each executable
// links the one definition that fits it, so the tests and the demo build use a
// scratch directory while the product uses the installation directory.
namespace InstallSettings {

const char *scanLogPath();
const char *credentialFilePath();
const char *pidFilePath();

const char *initialUserName();
const char *initialPassword();

} // namespace InstallSettings

#endif // INSTALLSETTINGS_H
