#include "domain/masterdata/UCidade.h"

#include "foundation/DovDataSetCopy.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovPhoneNumber.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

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

int inteiroOpcional(TMemDataSet& row, std::string_view campo) {
    Variant value = FieldValueDef(row, campo, 0);
    return value.IsNullOrEmpty() ? 0 : value.AsInteger();
}

// A query on the calling thread's connection whose parameters take the
// values in order, opened.
IQueryPtr abreConsulta(const std::string& sql, const std::vector<Variant>& valores) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        query->Params()[int(i)].SetValue(valores[i]);
    }
    query->Open();
    return query;
}

int32_t primeiroId(const std::string& sql, const std::vector<Variant>& valores) {
    IQueryPtr query = abreConsulta(sql, valores);
    return query->IsEmpty() ? 0 : query->Fields(0).AsInteger();
}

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

void TPais::LoadFromDataSet(TMemDataSet& dataSet) {
    Sigla = textoOpcional(dataSet, "SiglaPais");
    Nome = textoOpcional(dataSet, "NomePais");
    Codigo = inteiroOpcional(dataSet, "CodPais");
    Variant ddi = FieldValueDef(dataSet, "DDI", "55");
    DDI = ddi.IsNullOrEmpty() ? "55" : VarToStr(ddi);
}

void TPais::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    static_cast<TPais&>(dest).DDI = DDI;
}

bool TPais::Existe(std::string_view sigla) {
    return primeiroId("SELECT 1 FROM TGerPaises WHERE Sigla = " + parametroTexto("Sigla"), {Variant(sigla)}) != 0;
}

// ---------------------------------------------------------------------------
// TUnidadeFederativa

void TUnidadeFederativa::Initialize() {
    TActiveRecord::Initialize();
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
    if (UsuarioAtual != nullptr) {
        Usuario = UsuarioAtual->Nome;
    }
}

void TUnidadeFederativa::LoadFromDataSet(TMemDataSet& dataSet) {
    UF = textoOpcional(dataSet, "UF");
    Nome = textoOpcional(dataSet, "NomeEstado");
    Pais = textoOpcional(dataSet, "SiglaPais");
    CodigoIBGE = inteiroOpcional(dataSet, "CodIBGEEstado");
    FPais->LoadFromDataSet(dataSet);
}

void TUnidadeFederativa::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    static_cast<TUnidadeFederativa&>(dest).FPais->Assign(*FPais);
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
    if (id == 0 || id == IdCidade) {
        return;
    }
    Limpa();
    // The id is bound: one prepared statement serves every city, where a
    // text per id would be prepared again for each city an import meets.
    Query().SQL().SetText(std::string(SqlCidade) + " WHERE IdCidade=:IdCidade");
    Query().ParamByName("IdCidade").SetAsInteger(id);
    if (!OpenDataSet(Query())) {
        throw ERecordNotFound(SysUtils::Format("Cidade não localizada !!! (Id: %d)", {id}));
    }
    LoadFromDataSet(Query().DataSet());
    ReleaseQuery();
}

const TRecordSchema<TCidade>& TCidade::Schema() {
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
    if (UF == "EX") {
        GaranteExterior();
    }
    return inherited::Save();
}

void TCidade::LoadFromDataSet(TMemDataSet& dataSet) {
    Limpa();
    inherited::LoadFromDataSet(dataSet);
    FEstado->LoadFromDataSet(dataSet);
}

std::string TCidade::ToString() const { return Nome + " - " + FEstado->UF; }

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

bool TCidade::carregaOnde(const std::string& condicao, const std::vector<Variant>& valores) {
    IQueryPtr query = abreConsulta(std::string(SqlCidade) + condicao, valores);
    if (query->IsEmpty()) {
        return false;
    }
    LoadFromDataSet(query->DataSet());
    return true;
}

bool TCidade::CarregaPorCodigoIBGE(int32_t codigoIBGE) {
    return carregaOnde(" WHERE Cid.CodigoIBGE=:CodigoIBGE ", {Variant(codigoIBGE)});
}

bool TCidade::CarregaPorNome(std::string_view nome, std::string_view uf) {
    return carregaOnde(" WHERE Cid.Nome=" + parametroTexto("Nome") + " AND Cid.UF=" + parametroTexto("UF"),
                       {Variant(SysUtils::AnsiUpperCase(nome)), Variant(SysUtils::AnsiUpperCase(uf))});
}

void TCidade::NovoId() { IdCidade = NextId(GetTableName(), "IdCidade", 0); }

void TCidade::GaranteExterior() {
    if (TUnidadeFederativa::Existe(UF)) {
        return;
    }
    if (!TPais::Existe("EXT")) {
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

TTerritorio TerritorioDoPais(const TPais& pais) { return Territorio(pais.Codigo, pais.Nome); }

// ---------------------------------------------------------------------------
// Lookups

std::unique_ptr<TCidade> CidadePorCodigoIBGE(int32_t codigoIBGE) {
    auto cidade = TCidade::Create();
    cidade->CarregaPorCodigoIBGE(codigoIBGE);
    return cidade;
}

std::unique_ptr<TCidade> CidadePorCEP(std::string_view cep) {
    auto cidade = TCidade::Create();
    int32_t id = IdCidadePorCEP(cep);
    if (id != 0) {
        cidade->Load(id);
    }
    return cidade;
}

int32_t IdCidadePorCEP(std::string_view cep) {
    return primeiroId("SELECT IdCidade FROM TGerCidade WHERE cep=" + parametroTexto("CEP"), {Variant(cep)});
}

int32_t IdCidadePorNome(std::string_view uf, std::string_view nome) {
    return primeiroId("SELECT IDCIDADE FROM TGERCIDADE WHERE UF = UPPER(" + parametroTexto("UF") +
                          ") AND NOME = UPPER(" + parametroTexto("NOME") + ")",
                      {Variant(uf), Variant(nome)});
}

int32_t IdCidadeDoParticipante(const TEnderecoParticipante& endereco) {
    auto cidade = TCidade::Create();
    if (!cidade->CarregaPorCodigoIBGE(endereco.CodigoMunicipio)) {
        cidade->Nome = SysUtils::AnsiUpperCase(endereco.NomeMunicipio);
        cidade->CEP = CEPDoNumero(endereco.CEP);
        cidade->CodigoIBGE = endereco.CodigoMunicipio;
        cidade->UF = endereco.UF;
        cidade->Usuario = "IMPORTACAO XML";
        cidade->Pais().Codigo = endereco.CodigoPais;
        cidade->Pais().Nome = endereco.NomePais;
        cidade->Save();
    }
    return cidade->IdCidade;
}

std::string CEPDoNumero(int32_t cep) {
    if (cep <= 0) {
        return {};
    }
    return PadLeft(std::to_string(cep), 8, U'0');
}
