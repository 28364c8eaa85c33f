/*
 * Builds source connections from file names, typed credentials or an IDatabaseConfig. The
 * factories start from novaConexao and then fill in the settings; those for "ado" put a whole
 * connection string into Database instead of using the separate host and user fields. Connecting
 * is left to whoever uses the result, except for TConexaoDBF, whose constructor connects at once.
 * CopiaTabela works on connections handed to it and leaves the row copying to UMapeamento.
 */
#include "converter/engine/UDatabase.h"

#include "converter/engine/UMapeamento.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/ConnectionString.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"


namespace {

// LoginPrompt is off for the connections made here, so the credentials must already be in the
// settings or in the connection string when Connect is called.
std::unique_ptr<TSourceConnection> novaConexao(std::string_view protocolo) {
    auto conexao = std::make_unique<TSourceConnection>();
    conexao->Settings().Protocol = std::string(protocolo);
    conexao->Settings().LoginPrompt = false;
    return conexao;
}

// A value always in double quotes (inner ones doubled), as the Jet
// password attribute is written even when empty.
std::string entreAspas(std::string_view value) {
    std::string out = "\"";
    // The value a"b comes out as "a""b", and an empty value as a bare pair of quotes.
    for (char c : value) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

}  // namespace

std::unique_ptr<TSourceConnection> ConexaoFirebird(std::string_view arquivo, std::string_view usuario,
                                                   std::string_view senha) {
    auto conexao = novaConexao("firebird-2.5");
    conexao->Settings().Database = std::string(arquivo);
    conexao->Settings().User = std::string(usuario);
    conexao->Settings().Password = std::string(senha);
    return conexao;
}

// For "mysql-5" this gives the same settings as ConexaoMySQL.
std::unique_ptr<TSourceConnection> ConexaoPorProtocolo(std::string_view protocolo, const IDatabaseConfig& config) {
    auto conexao = novaConexao(protocolo);
    TSourceSettings& s = conexao->Settings();
    s.HostName = config.GetServer();
    s.User = config.GetUserName();
    s.Password = config.GetPassword();
    s.Database = config.GetDatabase();
    // The comparison ignores case, so "PostgreSQL" gets the UTF-8 properties too.
    if (SysUtils::SameText(protocolo, "postgresql")) {
        s.SetProperty("codepage", "UTF8");
        s.SetProperty("client_encoding", "UTF8");
    }
    return conexao;
}

std::unique_ptr<TSourceConnection> ConexaoMySQL(const IDatabaseConfig& config) {
    auto conexao = novaConexao("mysql-5");
    TSourceSettings& s = conexao->Settings();
    s.HostName = config.GetServer();
    s.User = config.GetUserName();
    s.Password = config.GetPassword();
    s.Database = config.GetDatabase();
    return conexao;
}

// OleDbPair closes its own pair with a semicolon, which is why the pairs are joined without one;
// the server comes last through OleDbValue and ends the string without a separator.
std::string StringConexaoSQLServer(const IDatabaseConfig& config) {
    // The password is not kept in the connection's string once it is open.
    return "Provider=SQLNCLI11;Persist Security Info=False;" +
           ConnectionString::OleDbPair("User ID", config.GetUserName()) +
           ConnectionString::OleDbPair("Password", config.GetPassword()) +
           ConnectionString::OleDbPair("Initial Catalog", config.GetDatabase()) +
           "Data Source=" + ConnectionString::OleDbValue(config.GetServer());
}

std::unique_ptr<TSourceConnection> ConexaoSQLServer(const IDatabaseConfig& config) {
    auto conexao = novaConexao("ado");
    conexao->Settings().Database = StringConexaoSQLServer(config);
    return conexao;
}

// The file's password goes last and through entreAspas, so without a password the string ends in
// Password="" rather than in an empty attribute.
std::string StringConexaoAccess(std::string_view arquivo, std::string_view usuario, std::string_view senha) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;" + ConnectionString::OleDbPair("User ID", usuario) +
           ConnectionString::OleDbPair("Data Source", arquivo) + "Persist Security Info=False;" +
           "Jet OLEDB:Database Password=" + entreAspas(senha);
}

std::unique_ptr<TSourceConnection> ConexaoAccess(std::string_view arquivo, std::string_view usuario,
                                                 std::string_view senha) {
    auto conexao = novaConexao("ado");
    conexao->Settings().Database = StringConexaoAccess(arquivo, usuario, senha);
    return conexao;
}

std::string StringConexaoODBC(std::string_view dsn, std::string_view usuario, std::string_view senha) {
    return "DSN=" + ConnectionString::OdbcValue(dsn) + ";Uid=" + ConnectionString::OdbcValue(usuario) +
           ";Pwd=" + ConnectionString::OdbcValue(senha);
}

// Only the user and password are taken from config; its server and database are not used, since
// the DSN names the source.
std::unique_ptr<TSourceConnection> ConexaoODBC(std::string_view dsn, const IDatabaseConfig& config) {
    auto conexao = novaConexao("ado");
    conexao->Settings().Database = StringConexaoODBC(dsn, config.GetUserName(), config.GetPassword());
    return conexao;
}

// The string is taken as it stands, so any quoting of the values inside it is the caller's task.
std::unique_ptr<TSourceConnection> ConexaoADO(std::string_view stringConexao) {
    auto conexao = novaConexao("ado");
    conexao->Settings().Database = std::string(stringConexao);
    return conexao;
}

std::string StringConexaoDBF(std::string_view pasta) {
    return "Provider=Microsoft.JET.OLEDB.4.0;" + ConnectionString::OleDbPair("Data Source", pasta) +
           "Extended Properties=dBase IV;";
}

// The string is built from FPasta, not from pasta, which has been moved from by then. When Connect
// throws, the construction fails and the members are freed, so a TConexaoDBF that exists has been
// opened once.
TConexaoDBF::TConexaoDBF(std::string pasta) : FPasta(std::move(pasta)), FConexao(novaConexao("ado")) {
    FConexao->Settings().Database = StringConexaoDBF(FPasta);
    FConexao->Connect();
}

const std::string& TConexaoDBF::StringConexao() const { return FConexao->Settings().Database; }

bool TConexaoDBF::Connected() const { return FConexao->Connected(); }

// Defined here because the header only forward-declares TSourceConnection, and deleting it through
// the unique_ptr needs the complete type.
TConexaoDBF::~TConexaoDBF() = default;

std::unique_ptr<TConexaoDBF> ConexaoDBF(std::string_view pasta) {
    return std::make_unique<TConexaoDBF>(std::string(pasta));
}

// tabela serves both as the source's FROM text, unquoted, and as the target table's name, so it
// must be a name that both sides accept as written.
void CopiaTabela(std::string_view tabela, TSourceConnection& conexaoOrigem, TSQLConnection& conexaoDestino) {
    UMapeamento::CopiaLinhas(conexaoOrigem, conexaoDestino, "SELECT * FROM " + std::string(tabela), tabela);
}
