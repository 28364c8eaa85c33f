/*
 * Reads and writes cities with their state and country, and keeps the cities found in a cache per
 * database. One joined query brings all three levels in a single row, which the city passes to its
 * state and the state to its country. Lookups by id, IBGE code or CEP try the cache before the
 * database and add what they find. Saving any of the three levels empties the database's cached
 * entries, so a later lookup reads the tables again. The cache is shared by all threads under one
 * mutex.
 */
#include "domain/masterdata/UCidade.h"

#include "foundation/DovConnectionPool.h"
#include "foundation/DovDataSetCopy.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovPhoneNumber.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <mutex>
#include <unordered_map>

namespace {

// The aliases keep the state's and country's columns apart from the city's own Nome and
// CodigoIBGE, and are the names the LoadFromDataSet of TUnidadeFederativa and TPais look for. The
// left joins let a city load even when its state or country row is missing. Callers append their
// WHERE clause to this text.
const char* const SqlCidade =
    "SELECT Cid.*, Est.UF, Est.Nome AS NomeEstado, Est.CodigoIBGE AS CodIBGEEstado, Pai.Sigla AS SiglaPais, "
    "Pai.Nome AS NomePais, Pai.Codigo AS CodPais FROM TGerCidade Cid LEFT JOIN TGerEstados Est ON Est.UF=Cid.UF "
    "LEFT JOIN TGerPaises Pai ON Pai.Sigla=Est.Pais";

// A text from outside compared with a column: bound, and typed wide enough
// that a text longer than the column simply matches nothing (a parameter
// typed by the column would make the server refuse the statement).
std::string parametroTexto(const char* nome) { return std::string("CAST(:") + nome + " AS VARCHAR(8191))"; }

// A column that a row may lack or hold as NULL.
std::string textoOpcional(TMemDataSet& row, std::string_view campo) { return VarToStr(FieldValueDef(row, campo, "")); }

// The default covers a column the row lacks; the second test covers a column that is there but
// NULL or empty.
int inteiroOpcional(TMemDataSet& row, std::string_view campo) {
    Variant value = FieldValueDef(row, campo, 0);
    return value.IsNullOrEmpty() ? 0 : value.AsInteger();
}

// A query on connection (the calling thread's when none) whose parameters
// take the values in order, opened.
IQueryPtr abreConsulta(const std::string& sql, const std::vector<Variant>& valores,
                       TSQLConnection* conexao = nullptr) {
    IQueryPtr query = NewQuery(conexao);
    query->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        query->Params()[int(i)].SetValue(valores[i]);
    }
    query->Open();
    return query;
}

// The first column of the first row, or 0 without a row. It serves for ids and, with SELECT 1, as
// an existence test, so a row whose id is 0 would look like no row.
int32_t primeiroId(const std::string& sql, const std::vector<Variant>& valores, TSQLConnection* conexao = nullptr) {
    IQueryPtr query = abreConsulta(sql, valores, conexao);
    return query->IsEmpty() ? 0 : query->Fields(0).AsInteger();
}

// The cities read by id, IBGE code or CEP, kept per database so that an
// import asking for the same city on every row reads it once. Only rows
// that were found are kept. A country, state or city written through its
// record empties the database's entries; written inside a transaction, it
// also stops the keeping for that database for the rest of the process,
// since a rollback of that transaction (or of a savepoint in it) cannot be
// seen from here and would leave a city that no longer exists.
struct TCidadesDoBanco {
    bool Suspenso = false;
    std::unordered_map<std::string, std::unique_ptr<TCidade>> Cidades;  // "I<id>", "B<IBGE>"
    std::unordered_map<std::string, int32_t> IdsPorCEP;
};

// Guards every access to the map below. It is not recursive, so EsqueceCidades, and with it the
// saving of a city, state or country, must not be called while it is held.
std::mutex CacheLock;
std::unordered_map<std::string, TCidadesDoBanco>& cacheCidades() {
    static std::unordered_map<std::string, TCidadesDoBanco> cache;
    return cache;
}

// Without a connection the entries are filed under an empty name.
std::string bancoDe(const TSQLConnection* conexao) {
    return conexao != nullptr ? conexao->Params().Value("DataBase") : std::string();
}

// The kept city of chave copied into cidade; false when none is kept.
bool cidadeGuardada(const TSQLConnection* conexao, const std::string& chave, TCidade& cidade) {
    std::string banco = bancoDe(conexao);
    std::lock_guard<std::mutex> guard(CacheLock);
    auto banco_ = cacheCidades().find(banco);
    if (banco_ == cacheCidades().end() || banco_->second.Suspenso) {
        return false;
    }
    auto it = banco_->second.Cidades.find(chave);
    if (it == banco_->second.Cidades.end()) {
        return false;
    }
    // Copied while the lock is held: once it is released another thread may empty the map and
    // destroy the kept city.
    cidade.Assign(*it->second);
    return true;
}

void guardaCidade(const TSQLConnection* conexao, const std::string& chave, const TCidade& cidade) {
    // The cache holds its own copy, so later changes to the caller's city do not reach it. The
    // copy is made before locking, and only the move into the map happens under the lock.
    auto copia = TCidade::Create();
    copia->Assign(cidade);
    std::string banco = bancoDe(conexao);
    std::lock_guard<std::mutex> guard(CacheLock);
    TCidadesDoBanco& entradas = cacheCidades()[banco];
    if (!entradas.Suspenso) {
        entradas.Cidades[chave] = std::move(copia);
    }
}

// Gives 0 when nothing is kept, which is unambiguous because IdCidadePorCEP stores only ids other
// than 0.
int32_t idGuardadoPorCEP(const TSQLConnection* conexao, const std::string& cep) {
    std::string banco = bancoDe(conexao);
    std::lock_guard<std::mutex> guard(CacheLock);
    auto banco_ = cacheCidades().find(banco);
    if (banco_ == cacheCidades().end() || banco_->second.Suspenso) {
        return 0;
    }
    auto it = banco_->second.IdsPorCEP.find(cep);
    return it == banco_->second.IdsPorCEP.end() ? 0 : it->second;
}

void guardaIdPorCEP(const TSQLConnection* conexao, const std::string& cep, int32_t id) {
    std::string banco = bancoDe(conexao);
    std::lock_guard<std::mutex> guard(CacheLock);
    TCidadesDoBanco& entradas = cacheCidades()[banco];
    if (!entradas.Suspenso) {
        entradas.IdsPorCEP[cep] = id;
    }
}

// Empties the kept cities of the database when it ends, however the write
// in between ends.
class TEscritaTerritorio {
public:
    explicit TEscritaTerritorio(const TSQLConnection* conexao) : FConexao(conexao) {}
    // Emptying after the write matters: emptied before it, the cache could be filled again with
    // the old row by a load running in between.
    ~TEscritaTerritorio() { EsqueceCidades(FConexao); }
    TEscritaTerritorio(const TEscritaTerritorio&) = delete;
    TEscritaTerritorio& operator=(const TEscritaTerritorio&) = delete;

private:
    const TSQLConnection* FConexao;
};

}  // namespace

// ---------------------------------------------------------------------------
// TPais

const TRecordSchema<TPais>& TPais::Schema() {
    static const TRecordSchema<TPais> schema{
        "TGerPaises",
        {Col("Sigla", &TPais::Sigla, Key), Col("Nome", &TPais::Nome), Col("Codigo", &TPais::Codigo)},
        {.Form = TWriteForm::UpdateOrInsert, .Validation = TValidation::Ignore}};
    return schema;
}

// Reads the aliases of the joined query and not the schema's column names, so it expects a row of
// SqlCidade. Missing columns become empty text or 0.
void TPais::LoadFromDataSet(TMemDataSet& dataSet) {
    Sigla = textoOpcional(dataSet, "SiglaPais");
    Nome = textoOpcional(dataSet, "NomePais");
    Codigo = inteiroOpcional(dataSet, "CodPais");
    // SqlCidade names no DDI column of the country, so "55" is used unless the row happens to
    // carry a filled one.
    Variant ddi = FieldValueDef(dataSet, "DDI", "55");
    DDI = ddi.IsNullOrEmpty() ? "55" : VarToStr(ddi);
}

void TPais::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    // DDI is no column of the schema, so it is copied here by hand.
    static_cast<TPais&>(dest).DDI = DDI;
}

bool TPais::Save() {
    // Declared before the save so that its destructor runs after it, also when the save throws.
    // The state and the city do the same.
    TEscritaTerritorio escrita(Connection());
    return inherited::Save();
}

bool TPais::Existe(std::string_view sigla) {
    return primeiroId("SELECT 1 FROM TGerPaises WHERE Sigla = " + parametroTexto("Sigla"), {Variant(sigla)}) != 0;
}

// ---------------------------------------------------------------------------
// TUnidadeFederativa

void TUnidadeFederativa::Initialize() {
    TActiveRecord::Initialize();
    // Each state owns its country object, which the load and copy methods use without a null
    // check.
    FPais = TPais::Create();
}

const TRecordSchema<TUnidadeFederativa>& TUnidadeFederativa::Schema() {
    static const TRecordSchema<TUnidadeFederativa> schema{
        "TGerEstados",
        {Col("UF", &TUnidadeFederativa::UF, Key), Col("NOME", &TUnidadeFederativa::Nome),
         Col("CodigoIBGE", &TUnidadeFederativa::CodigoIBGE), Col("Pais", &TUnidadeFederativa::Pais),
         Col("Usuario", &TUnidadeFederativa::Usuario, WriteOnly)},
        {.Form = TWriteForm::UpdateOrInsert, .Validation = TValidation::Ignore}};
    return schema;
}

void TUnidadeFederativa::PrepareWrite() {
    // Without a user logged in, Usuario keeps the value it had.
    if (UsuarioAtual != nullptr) {
        Usuario = UsuarioAtual->Nome;
    }
}

void TUnidadeFederativa::LoadFromDataSet(TMemDataSet& dataSet) {
    UF = textoOpcional(dataSet, "UF");
    Nome = textoOpcional(dataSet, "NomeEstado");
    // The country's code is held twice, here for the state's own row and as Sigla in FPais. Both
    // come from the same column, but changing one later does not change the other.
    Pais = textoOpcional(dataSet, "SiglaPais");
    CodigoIBGE = inteiroOpcional(dataSet, "CodIBGEEstado");
    FPais->LoadFromDataSet(dataSet);
}

void TUnidadeFederativa::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    // The content is copied into the country the destination already owns; the two states never
    // share one object.
    static_cast<TUnidadeFederativa&>(dest).FPais->Assign(*FPais);
}

bool TUnidadeFederativa::Save() {
    TEscritaTerritorio escrita(Connection());
    return inherited::Save();
}

bool TUnidadeFederativa::Existe(std::string_view uf) {
    return primeiroId("SELECT 1 FROM TGerEstados WHERE UF = " + parametroTexto("UF"), {Variant(uf)}) != 0;
}

// ---------------------------------------------------------------------------
// TCidade

void TCidade::Initialize() {
    TActiveRecord::Initialize();
    FEstado = TUnidadeFederativa::Create();
}

void TCidade::Load(int id) {
    // Asking for the id already held reads nothing, so this call does not refresh a loaded city.
    // Id 0 leaves the record as it is.
    if (id == 0 || id == IdCidade) {
        return;
    }
    // Also sets IdCidade to 0, so after a failed load the same id is looked up again and not taken
    // as already held.
    Limpa();
    std::string chave = "I" + std::to_string(id);
    if (cidadeGuardada(Connection(), chave, *this)) {
        return;
    }
    // The id is bound: one prepared statement serves every city, where a
    // text per id would be prepared again for each city an import meets.
    Query().SQL().SetText(std::string(SqlCidade) + " WHERE IdCidade=:IdCidade");
    Query().ParamByName("IdCidade").SetAsInteger(id);
    if (!OpenDataSet(Query())) {
        throw ERecordNotFound(SysUtils::Format("Cidade não localizada !!! (Id: %d)", {id}));
    }
    LoadFromDataSet(Query().DataSet());
    ReleaseQuery();
    // Reached only when a row was found; an unknown id throws above and is asked again next time.
    guardaCidade(Connection(), chave, *this);
}

const TRecordSchema<TCidade>& TCidade::Schema() {
    // IdPais is no field of the city: it takes the Codigo of the country object inside the state,
    // which must be set before saving.
    static const TRecordSchema<TCidade> schema{
        "TGerCidade",
        {Col("IdCidade", &TCidade::IdCidade, Key), Col("Nome", &TCidade::Nome),
         Col("CodigoIBGE", &TCidade::CodigoIBGE),
         Col("CEP", &TCidade::CEP, [](const std::string& cep) { return OnlyNumbers(cep); },
             [](const std::string& cep) { return FormatCEP(cep); }),
         Col("DDD", &TCidade::DDD, Same, [](const std::string& ddd) { return NormalizeAreaCode(ddd); }),
         Col("Tipo", &TCidade::Tipo), Col("IssQn", &TCidade::IssQn), Col("UF", &TCidade::UF),
         ColFn<TCidade>("IdPais", [](TCidade& cidade) { return cidade.Pais().Codigo; }),
         Col("Usuario", &TCidade::Usuario)},
        {.Validation = TValidation::Ignore}};
    return schema;
}

bool TCidade::Save() {
    TEscritaTerritorio escrita(Connection());
    // Runs before the city is written, so that the state its UF names already exists.
    if (UF == "EX") {
        GaranteExterior();
    }
    return DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
}

// One row fills three levels: the base load takes the city's columns, and the state takes its
// aliased ones and hands the row on to the country.
void TCidade::LoadFromDataSet(TMemDataSet& dataSet) {
    Limpa();
    inherited::LoadFromDataSet(dataSet);
    FEstado->LoadFromDataSet(dataSet);
}

std::string TCidade::ToString() const { return Nome + " - " + FEstado->UF; }

// The state is copied along and copies its country in turn. The cache depends on this, since it
// stores and returns cities through Assign.
void TCidade::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    static_cast<TCidade&>(dest).FEstado->Assign(*FEstado);
}

void TCidade::Limpa() {
    IdCidade = 0;
    Nome.clear();
    CEP.clear();
    Usuario.clear();
    DDD.clear();
    CodigoIBGE = 0;
    Tipo = "M";
    IssQn = 0;
}

// Appends the condition to SqlCidade and binds the values by position, so they must follow the
// order of the placeholders. Without a row it returns false and leaves the record untouched.
bool TCidade::carregaOnde(const std::string& condicao, const std::vector<Variant>& valores, TSQLConnection* conexao) {
    IQueryPtr query = abreConsulta(std::string(SqlCidade) + condicao, valores, conexao);
    if (query->IsEmpty()) {
        return false;
    }
    LoadFromDataSet(query->DataSet());
    return true;
}

bool TCidade::CarregaPorCodigoIBGE(int32_t codigoIBGE) {
    // Read on the city's own connection, as Load reads, so that the kept
    // city is filed under the database it came from.
    std::string chave = "B" + std::to_string(codigoIBGE);
    if (cidadeGuardada(Connection(), chave, *this)) {
        return true;
    }
    if (!carregaOnde(" WHERE Cid.CodigoIBGE=:CodigoIBGE ", {Variant(codigoIBGE)}, Connection())) {
        return false;
    }
    guardaCidade(Connection(), chave, *this);
    return true;
}

bool TCidade::CarregaPorNome(std::string_view nome, std::string_view uf) {
    // Only the given texts are put in upper case, not the columns, so a name stored in mixed case
    // does not match. This lookup does not use the cache.
    return carregaOnde(" WHERE Cid.Nome=" + parametroTexto("Nome") + " AND Cid.UF=" + parametroTexto("UF"),
                       {Variant(SysUtils::AnsiUpperCase(nome)), Variant(SysUtils::AnsiUpperCase(uf))});
}

void TCidade::NovoId() { IdCidade = NextId(GetTableName(), "IdCidade", 0); }

void TCidade::GaranteExterior() {
    // When the state exists the country is not checked. Otherwise the country is written first,
    // because the state's row names it by "EXT".
    if (TUnidadeFederativa::Existe(UF)) {
        return;
    }
    if (!TPais::Existe("EXT")) {
        // The rows are written through the city's own country and state objects, so after this the
        // city in memory describes the same state as the table.
        TPais& pais = Pais();
        pais.Sigla = "EXT";
        pais.Nome = "EXTERIOR";
        pais.Codigo = 9999;
        pais.Save();
    }
    TUnidadeFederativa& estado = Estado();
    estado.CodigoIBGE = 99;
    estado.Nome = "EXTERIOR";
    estado.UF = "EX";
    estado.Pais = "EXT";
    estado.Save();
}

std::unique_ptr<TCidade> TCidade::Localiza(int idCidade) {
    auto cidade = TCidade::Create();
    try {
        // Id 0 is not looked up, so it gives an empty city and not nullptr.
        cidade->Load(idCidade);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return cidade;
}

// ---------------------------------------------------------------------------
// Territories

TTerritorio Territorio(int32_t codigo, std::string_view nome) { return TTerritorio{codigo, std::string(nome)}; }

TTerritorio TerritorioDaCidade(const TCidade& cidade) { return Territorio(cidade.CodigoIBGE, cidade.Nome); }

TTerritorio TerritorioDaUF(const TUnidadeFederativa& estado) { return Territorio(estado.CodigoIBGE, estado.Nome); }

// A country is identified by its Codigo, where cities and states use their CodigoIBGE.
TTerritorio TerritorioDoPais(const TPais& pais) { return Territorio(pais.Codigo, pais.Nome); }

// ---------------------------------------------------------------------------
// Lookups

std::unique_ptr<TCidade> CidadePorCodigoIBGE(int32_t codigoIBGE) {
    auto cidade = TCidade::Create();
    // The result is not tested: an unknown code gives a city with IdCidade 0, which callers have
    // to check.
    cidade->CarregaPorCodigoIBGE(codigoIBGE);
    return cidade;
}

std::unique_ptr<TCidade> CidadePorCEP(std::string_view cep) {
    auto cidade = TCidade::Create();
    // Goes in two steps, first the CEP to an id and then the id to the city, and each step has its
    // own cache. An unknown CEP gives an empty city.
    int32_t id = IdCidadePorCEP(cep);
    if (id != 0) {
        cidade->Load(id);
    }
    return cidade;
}

int32_t IdCidadePorCEP(std::string_view cep) {
    // Held until the function returns, since it both runs the query and tells which database's
    // entries are used.
    TPooledConnection conexao;
    // The text is the key exactly as given, so the same CEP with and without a hyphen makes two
    // entries and two different searches.
    std::string chave(cep);
    int32_t id = idGuardadoPorCEP(conexao.Get(), chave);
    if (id != 0) {
        return id;
    }
    id = primeiroId("SELECT IdCidade FROM TGerCidade WHERE cep=" + parametroTexto("CEP"), {Variant(cep)},
                    conexao.Get());
    if (id != 0) {
        guardaIdPorCEP(conexao.Get(), chave, id);
    }
    return id;
}

int32_t IdCidadePorNome(std::string_view uf, std::string_view nome) {
    // Upper case is applied by the server to the given texts only, and the id is read from the
    // table on every call. 0 means no such city.
    return primeiroId("SELECT IDCIDADE FROM TGERCIDADE WHERE UF = UPPER(" + parametroTexto("UF") +
                          ") AND NOME = UPPER(" + parametroTexto("NOME") + ")",
                      {Variant(uf), Variant(nome)});
}

int32_t IdCidadeDoParticipante(const TEnderecoParticipante& endereco) {
    auto cidade = TCidade::Create();
    // A failed lookup leaves the new record unchanged, so the fields below start from an empty
    // city. A municipality found by its code is used as stored, and the other address data is
    // ignored.
    if (!cidade->CarregaPorCodigoIBGE(endereco.CodigoMunicipio)) {
        cidade->Nome = SysUtils::AnsiUpperCase(endereco.NomeMunicipio);
        cidade->CEP = CEPDoNumero(endereco.CEP);
        cidade->CodigoIBGE = endereco.CodigoMunicipio;
        cidade->UF = endereco.UF;
        cidade->Usuario = "IMPORTACAO XML";
        // Set before the save because the city's IdPais column is taken from this country object.
        cidade->Pais().Codigo = endereco.CodigoPais;
        cidade->Pais().Nome = endereco.NomePais;
        cidade->Save();
    }
    // The id of the city found, or the one the save has just given it.
    return cidade->IdCidade;
}

void EsqueceCidades(const TSQLConnection* conexao) {
    std::string banco = bancoDe(conexao);
    // TEscritaTerritorio calls this after its write, so a transaction that is still open around
    // the write is seen here.
    bool emTransacao = conexao != nullptr && conexao->InTransaction();
    std::lock_guard<std::mutex> guard(CacheLock);
    // Creates the entry when the database has none yet, so that the suspension can be recorded
    // before anything was kept.
    TCidadesDoBanco& entradas = cacheCidades()[banco];
    entradas.Cidades.clear();
    entradas.IdsPorCEP.clear();
    // Once set, the flag stays: a later write outside a transaction empties the entries but does
    // not allow keeping again.
    entradas.Suspenso = entradas.Suspenso || emTransacao;
}

void EsqueceTodasAsCidades() {
    std::lock_guard<std::mutex> guard(CacheLock);
    // Drops the suspension flags with the entries, so databases that had stopped keeping cities
    // start again.
    cacheCidades().clear();
}

std::string CEPDoNumero(int32_t cep) {
    // 0 and negative numbers count as no CEP. Otherwise the leading zeros a number loses are put
    // back: 1001000 becomes "01001000".
    if (cep <= 0) {
        return {};
    }
    return PadLeft(std::to_string(cep), 8, U'0');
}
