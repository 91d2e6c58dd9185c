#include "store/sqlitehardening.h"

#include <sqlite3.h>

int hardenConnection(sqlite3 *db)
{
    const struct
    {
        int option;
        int value;
    } settings[] = {{SQLITE_DBCONFIG_DEFENSIVE, 1},
                    {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
                    {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
                    {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0}};
    for (const auto &s : settings) {
        const int rc = sqlite3_db_config(db, s.option, s.value, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return sqlite3_exec(db, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
}
