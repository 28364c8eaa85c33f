#pragma once
// What every source client of TSourceConnection implements, and the value
// conversions they share. Internal to the platform layer: the native
// client types stay in each client's .cpp.

#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SourceBackend {

class TBackend {
public:
    virtual ~TBackend() = default;
    virtual void Open(std::string_view sql, const std::vector<Variant>& params, TMemDataSet& result) = 0;
    virtual int64_t Execute(std::string_view sql, const std::vector<Variant>& params) = 0;
};

// A client message on one line: line breaks and tabs become single blanks,
// blanks at the ends go; the password, when not empty, is masked.
std::string OneLine(std::string_view message, std::string_view password);
// What a client knows of a failure besides its message.
struct TFailure {
    std::string Code;  // as ESourceDatabaseError::Code keeps it
    TDatabaseErrorKind Kind = TDatabaseErrorKind::Other;
    std::string Constraint;
    bool KeyCollision = false;
    TSourceFault Fault = TSourceFault::None;
};

// Raises ESourceDatabaseError with the message made one line; with a code
// alone the kind is that of the code read as a SQLSTATE.
[[noreturn]] void Fail(std::string_view message, std::string_view password, std::string code = {});
[[noreturn]] void Fail(std::string_view message, std::string_view password, TFailure failure);

// The kind of a SQLSTATE: class 08 (and the server's own ends of a session,
// 57P01 to 57P03) a lost connection, 22 a bad value, 23 a constraint, 40 a
// conflict, 53100 and 58030 (disk full, I/O error) an I/O failure; anything
// else (and a text that is no SQLSTATE) Other.
TDatabaseErrorKind SqlStateKind(std::string_view state);
// PostgreSQL: the SQLSTATE, the constraint named by the server, and
// whether the connection is gone (it then is a lost connection whatever the
// state says). 23505 is a key collision.
TFailure PostgresFailure(std::string_view state, std::string_view constraint, bool connectionGone);
// PostgreSQL, a connection that was not made: whether the server was
// reached at all, whether it asked for a password none was given for, and
// the SQLSTATE of its refusal (28P01 and 28000 refuse the login, 3D000
// names no database).
TFailure PostgresConnectFailure(bool reached, bool passwordNeeded, std::string_view state);
// MariaDB/MySQL: the error number (the client's own 2002, 2003, 2006, 2013,
// 2055 and the server's 1053 and 1927 end the connection; 1062 and 1586 are
// key collisions; 1205 and 1213 conflicts; 1021 a full disk) and the
// SQLSTATE for the rest. Of the source: 2002, 2003 and 2005 find no server,
// 1045 refuses the login, 1049 (and 1044, the user's lack of rights on the
// database, which says nothing of whether it exists) names no database
// there is to the user, 1146 no table.
TFailure MariaDbFailure(unsigned error, std::string_view state);
// ODBC: the first diagnostic's SQLSTATE and native error (23000 with the
// native 1062, 2601 or 2627 of MariaDB and SQL Server, or 23505, is a key
// collision; 08S01 and the other 08 states a lost connection). Of the
// source: HYT00, IM002 (no such data source), MariaDB's 2002, 2003 and 2005
// and FreeTDS's 20009 find no server; 28000 (with SQL Server's 18456)
// refuses the login; 3D000, SQL Server's 4060 and MariaDB's 1049 name no
// database; 42S02 and 42P01 no table.
TFailure OdbcFailure(std::string_view state, long native);

// "host:port" split when port is 0 and the host ends in ":digits".
void SplitHostPort(std::string& host, int& port);

// A parameter's text as the servers read it: numbers with a decimal
// point, date-times as "yyyy-mm-dd hh:nn:ss.zzz" (dates alone when there
// is no time), Booleans as the given words.
std::string ParamText(const Variant& value, std::string_view trueText = "1", std::string_view falseText = "0");

// Positions of the "?" placeholders of a statement, outside quoted texts,
// quoted names and comments.
std::vector<size_t> Placeholders(std::string_view sql);

// Appends to the data set's current row a cell that the server wrote as
// text in its own notation (ISO dates, decimal point, "t"/"f" or 1/0),
// typed as the field. A text that does not read as the type is NULL.
void AppendText(TMemDataSet& data, TFieldType type, std::string_view text);

// Day number of the data set's date-times (days since 1899-12-30).
double DateSerial(int year, int month, int day);
double TimeFraction(int hour, int minute, int second, double fraction);

// Fixed-point with four decimals from a decimal text with a point; false
// when the text is not a number in range.
bool ParseDecimal(std::string_view text, int64_t& scaled);

}  // namespace SourceBackend
