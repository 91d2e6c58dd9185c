#pragma once

struct sqlite3;

// Nothing a collection file holds may run with the program's rights: no view or trigger, no
// function named in its schema; defensive mode keeps the connection from being turned against
// the file. Without a mapping a file cut short only fails a read instead of ending the process.
// An SQLite result code.
int hardenConnection(sqlite3 *db);
