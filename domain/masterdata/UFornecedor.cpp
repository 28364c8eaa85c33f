/*
 * Stores suppliers in TPagFornecedor, creates them from invoice issuers, person records or
 * companies, and finds the product behind a supplier's item code. One schema maps the row to the
 * object, with the address columns passing through the owned address object, while UF comes from
 * the joined city and is read apart. Save picks the statement from State and afterwards rewrites
 * the payroll events under the supplier's id, which therefore has to be known by then. Load and
 * the lookup by document both end in LoadFromDataSet. TProdutoFornecedor keeps the link between a
 * supplier's code and a product, and LocalizaItemXML tries its lookups in a fixed order.
 */
#include "domain/masterdata/UFornecedor.h"

#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEmitenteAdapter.h"
#include "domain/masterdata/UEmpresa.h"
#include "domain/masterdata/UICMS.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/NFeTipos.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <array>
#include <string_view>

namespace {

using F = TFornecedor;

// Letters and digits of the ASCII range, in order.
std::string letrasEDigitos(std::string_view text) {
    // Letters are kept as well as digits, so a document number containing letters survives:
    // "12.ABC.345/01" becomes "12ABC34501". Bytes outside ASCII, and so accented letters in UTF-8,
    // are dropped.
    std::string out;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += c;
        }
    }
    return out;
}

std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

// A text bound for comparison with a column of any size: a value longer
// than the column simply matches nothing.
constexpr const char* TextoLivre = "CAST(? AS VARCHAR(8191) CHARACTER SET UTF8)";

// The supplier's row with the UF of its city.
constexpr const char* SqlFornecedor =
    "SELECT f.*, c.UF FROM TPagFornecedor f LEFT JOIN TGerCidade c ON c.IdCidade = f.IdCidade ";

// indIEDest: its NF-e code ("1", "2", "9") in the table.
std::string indIEDestParaTexto(uint8_t valor) { return NFeCodigoStr(TIndicadorIE(valor)); }
// A text that is not a known code falls back to inContribuinte instead of raising, so such a row
// can still be loaded.
uint8_t indIEDestDoTexto(const std::string& texto) { return uint8_t(NFeValorDef(texto, inContribuinte)); }

// The regime: "0" normal, "1" Simples Nacional.
std::string regimeParaTexto(uint8_t valor) { return NFeCodigoStr(TRegTrib(valor)); }
// The fallback for an unknown text is the normal regime.
uint8_t regimeDoTexto(const std::string& texto) { return uint8_t(NFeValorDef(texto, RTRegimeNormal)); }

// The lines of a text, at CR LF, LF or CR.
DovClasses::TStringList linhasDe(std::string_view texto) {
    // An empty line in the middle is kept, while a line break at the very end adds no extra line:
    // "a\r\n\r\nb\r\n" gives "a", "" and "b".
    DovClasses::TStringList linhas;
    std::string linha;
    for (size_t i = 0; i < texto.size(); ++i) {
        char c = texto[i];
        if (c == '\r' || c == '\n') {
            linhas.Add(linha);
            linha.clear();
            // The LF of a CR LF pair is skipped here; otherwise each such break would count twice
            // and put an empty line between the lines.
            if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
                ++i;
            }
            continue;
        }
        linha += c;
    }
    if (!linha.empty()) {
        linhas.Add(linha);
    }
    return linhas;
}

// An address column: written from the supplier's address, read back into it.
template <class Getter, class Loader>
TColumn<F> endereco(const char* nome, Getter getter, Loader loader) {
    // The accessors are captured by value because the column lives on in the static schema after
    // this call has returned. They work on whatever address object the supplier holds when the
    // column is used.
    return ColFn<F>(
        nome, [getter](F& f) { return getter(f.Endereco()); },
        [loader](F& f, const Variant& v) { loader(f.Endereco(), VarToStr(v)); });
}

// For address fields that are stored exactly as held; those that need cleaning or a derived value
// call endereco with functions of their own.
TColumn<F> textoDoEndereco(const char* nome, std::string TEndereco::*campo) {
    return endereco(
        nome, [campo](TEndereco& e) { return e.*campo; }, [campo](TEndereco& e, const std::string& v) { e.*campo = v; });
}

// The tables whose rows keep a supplier from being deleted, in the order
// they are asked; "?" takes the supplier's id.
struct TReferencia {
    std::string_view Sql;
    std::string_view Rotulo;
};
// The order matters to the user: the check stops at the first table with a row, and its Rotulo is
// the one named in the message. A new table that refers to suppliers needs an entry here to block
// the deletion too.
constexpr std::array<TReferencia, 8> Referencias{{
    {"SELECT IdFornecedor FROM TColLancamento WHERE IdFornecedor = ?", "Comissões"},
    {"SELECT IdFornecedor FROM TReqCompra WHERE IdFornecedor = ?", "Requisições de Compra"},
    {"SELECT IdFornecedor FROM TPagDocumento WHERE IdFornecedor = ? OR IdColaborador = ?", "Contas a Pagar"},
    {"SELECT IdFornecedor FROM TNFNNota WHERE IdFornecedor = ?", "Notas de Entrada"},
    {"SELECT IdFornecedor FROM TVdaPedido WHERE IdFornecedor = ?", "Pedidos"},
    {"SELECT IdFornecedor FROM TCtaLancamento WHERE IdFornecedor = ?", "Lançamentos"},
    {"SELECT IdFornecedor FROM TPagDespesaTipo WHERE IdFornecedor = ?", "Tipo de Despesa"},
    {"SELECT IdFornecedor FROM TPagBaixa WHERE IdFornecedor = ?", "Baixas"},
}};

// Opens sql on query with every parameter bound to values in order.
bool abre(TSQLQuery& query, const std::string& sql, const std::vector<Variant>& valores) {
    query.SQL().SetText(sql);
    for (int i = 0; i < query.Params().Count(); ++i) {
        // Parameters beyond the end of the list take its last value. The query on TPagDocumento
        // has two "?" and gets one id, which thus serves for both IdFornecedor and IdColaborador.
        // The list must hold at least one value whenever the statement has a parameter.
        query.Params()[i].SetValue(valores[size_t(i) < valores.size() ? size_t(i) : valores.size() - 1]);
    }
    // The data set is left open for the caller to read; closing or releasing the query is the
    // caller's part.
    return OpenDataSet(query);
}

}  // namespace

std::string ModoBuscaProdutoToStr(TModoBuscaProduto modo) {
    switch (modo) {
        case TModoBuscaProduto::CodFornecedor:
            return "CFOR";
        case TModoBuscaProduto::CodFabricante:
            return "CFAB";
        case TModoBuscaProduto::CodBarras:
            return "CBAR";
        default:
            return "TODOS";
    }
}

TModoBuscaProduto StrToModoBuscaProduto(std::string_view texto) {
    if (texto == "CBAR") {
        return TModoBuscaProduto::CodBarras;
    }
    if (texto == "CFAB") {
        return TModoBuscaProduto::CodFabricante;
    }
    if (texto == "CFOR") {
        return TModoBuscaProduto::CodFornecedor;
    }
    return TModoBuscaProduto::Todos;
}

// ---------------------------------------------------------------------------
// TFornecedor

const TRecordSchema<TFornecedor>& TFornecedor::Schema() {
    // Several columns do not write the field as it stands. FANTASIA stores the result of
    // GetFantasia, so a supplier without a trade name gets Nome in that column and has it as
    // Fantasia after the next load. The seller's three phones are reduced to digits on writing but
    // loaded as stored, while CPFCNPJ is cleaned on loading and written as held. For STATUS only
    // "A" loads as active. USUARIO has no loader: it is the acting user's name at the time of each
    // write.
    static const TRecordSchema<F> schema{
        "TPagFornecedor",
        {Col("IDFORNECEDOR", &F::IdFornecedor, Key), Col("NOME", &F::Nome), Col("EMPRESA", &F::Empresa),
         Col("TIPO", &F::Tipo, [](TTipoPessoa t) { return TipoPessoaToChar(t); },
             [](const std::string& letra) { return StrToTipoPessoa(letra.substr(0, 1)); }),
         Col("ATIVIDADE", &F::Atividade),
         ColFn<F>(
             "FANTASIA", [](F& f) { return f.GetFantasia(); },
             [](F& f, const Variant& v) { f.Fantasia = SysUtils::Trim(VarToStr(v)); }),
         Col("CPFCNPJ", &F::CPFCNPJ, Same, [](const std::string& d) { return letrasEDigitos(d); }),
         Col("RGIE", &F::RGIE), Col("ORGAOEXPEDIDOR", &F::OrgaoExpedidor), Col("InscProdutor", &F::InscProdutor),
         textoDoEndereco("ENDERECO", &TEndereco::Endereco),
         endereco(
             "NUMERO", [](TEndereco& e) { return e.GetNumero(); },
             [](TEndereco& e, const std::string& v) { e.Numero = v; }),
         textoDoEndereco("COMPLEMENTO", &TEndereco::Complemento), textoDoEndereco("BAIRRO", &TEndereco::Bairro),
         // The id of the city loaded for the address's IdCidade: a city that
         // does not exist raises before anything is written.
         ColFn<F>(
             "IDCIDADE", [](F& f) { return f.Endereco().GetCidade().IdCidade; },
             [](F& f, const Variant& v) { f.Endereco().SetIdCidade(DovTableRecord::Traits<int32_t>::FromVariant(v)); }),
         Col("IDDESPESATIPO", &F::IdDespesaTipo),
         endereco(
             "CEP", [](TEndereco& e) { return e.GetCEP(); },
             [](TEndereco& e, const std::string& v) { e.CEP = OnlyNumbers(v); }),
         textoDoEndereco("CAIXAPOSTAL", &TEndereco::CaixaPostal),
         endereco(
             "FONE", [](TEndereco& e) { return e.Telefone; },
             [](TEndereco& e, const std::string& v) { e.SetTelefone(v); }),
         endereco(
             "FAX", [](TEndereco& e) { return e.Fax; },
             [](TEndereco& e, const std::string& v) { e.Fax = OnlyNumbers(v); }),
         textoDoEndereco("HOMEPAGE", &TEndereco::HomePage), textoDoEndereco("EMAIL", &TEndereco::Email),
         Col("CONTATO", &F::Contato), Col("CONTATOFONE", &F::ContatoFone), Col("CNAE", &F::CNAE),
         Col("VENDEDORNOME", &F::Vendedor, &TContato::Nome),
         ColFn<F>(
             "VENDEDORFONECOM", [](F& f) { return OnlyNumbers(f.Vendedor.FoneComercial); },
             [](F& f, const Variant& v) { f.Vendedor.FoneComercial = VarToStr(v); }),
         ColFn<F>(
             "VENDEDORFONERES", [](F& f) { return OnlyNumbers(f.Vendedor.FoneResidencial); },
             [](F& f, const Variant& v) { f.Vendedor.FoneResidencial = VarToStr(v); }),
         ColFn<F>(
             "VENDEDORFONECEL", [](F& f) { return OnlyNumbers(f.Vendedor.FoneCelular); },
             [](F& f, const Variant& v) { f.Vendedor.FoneCelular = VarToStr(v); }),
         Col("VENDEDOREMAIL", &F::Vendedor, &TContato::Email), Col("DATACADASTRO", &F::DataCadastro),
         Col("DATAADMISSAO", &F::DataAdmissao), Col("DATADEMISSAO", &F::DataDemissao),
         Col("DIAESPECIFICO", &F::DiaEspecifico), ColFn<F>("USUARIO", [](F&) { return nomeUsuarioAtual(); }),
         Col("STATUS", &F::Ativo, [](bool ativo) { return std::string(ativo ? "A" : "I"); },
             [](const std::string& s) { return s == "A"; }),
         ColFn<F>(
             "OBS", [](F& f) { return f.Obs.Text(); }, [](F& f, const Variant& v) { f.Obs = linhasDe(VarToStr(v)); }),
         Col("MATRICULA", &F::Matricula), Col("Colaborador", &F::Colaborador), Col("Salario", &F::Salario),
         Col("IdCargo", &F::IdCargo), Col("IdUsuario", &F::IdUsuario), Col("IdCentroCusto", &F::IdCentroCusto),
         Col("IdPlanoConta", &F::IdPlanoConta), Col("IdDepartamento", &F::IdDepartamento),
         Col("AtualizaNCM", &F::AtualizaNCM), Col("AtualizaCEST", &F::AtualizaCEST),
         Col("IdTributacao", &F::IdTributacao),
         Col("RegimeTributario", &F::RegimeTributario, regimeParaTexto, regimeDoTexto),
         Col("indIEDest", &F::indIEDest, indIEDestParaTexto, indIEDestDoTexto),
         Col("REDUCAOICMS", &F::ReducaoICMS), Col("REDUCAOMVA", &F::ReducaoMVA), Col("CREDITOICMS", &F::CreditoICMS),
         Col("CreditoIcmsLimitado", &F::CreditoIcmsLimitado),
         Col("CreditoIcmsLimiteMaximo", &F::CreditoIcmsLimiteMaximo),
         Col("CreditoIcmsForcarCalculo", &F::CreditoIcmsForcarCalculo),
         Col("FormaDeSincronismo", &F::FormaDeSincronismo, ModoBuscaProdutoToStr,
             [](const std::string& t) { return StrToModoBuscaProduto(t); }, NotCopied)},
        {.Validation = TValidation::Ignore}};
    return schema;
}

void TFornecedor::Initialize() {
    inherited::Initialize();
    Ativo = true;
    Colaborador = false;
    indIEDest = 2;
    RegimeTributario = 1;
    Atividade = 5;
    // The address object has to exist before anything is loaded, cleared or copied, since Limpa,
    // AssignTo and the address columns use it without a check.
    FEndereco = TEndereco::Create();
    Obs.Clear();
    CreditoIcmsLimitado = false;
    CreditoIcmsLimiteMaximo = 0;
    CreditoIcmsForcarCalculo = false;
    CreditoICMS = 0;
}

std::unique_ptr<TFornecedor> TFornecedor::CreateDoEmitente(TEmitenteAdapter& emitente) {
    // The supplier is only filled in here: nothing is saved and State is not set, so storing it is
    // left to the caller.
    auto f = TFornecedor::Create();
    f->Nome = SysUtils::AnsiUpperCase(emitente.RazaoSocial());
    std::string fantasia = emitente.NomeFantasia();
    f->Fantasia = SysUtils::AnsiUpperCase(fantasia.empty() ? emitente.RazaoSocial() : fantasia);
    std::string documento = emitente.CNPJCPF();
    // The length is taken before OnlyNumbers runs, so the issuer's document has to come without
    // punctuation: 14 characters give Juridica, and any other length, such as 11, gives Fisica.
    f->Tipo = documento.size() == 14 ? TTipoPessoa::Juridica : TTipoPessoa::Fisica;
    f->Atividade = 1;
    f->CPFCNPJ = OnlyNumbers(documento);
    f->RGIE = emitente.IE();
    // Tipo and RGIE must already be set, because the indicator is worked out from both.
    f->indIEDest = IndicadorIEDestinatario(f->Tipo == TTipoPessoa::Fisica, f->RGIE);

    TEnderecoEmitente& origem = emitente.Endereco();
    TEndereco& e = f->Endereco();
    // The issuer's city is resolved to an id first; GetUF further down answers for the city set
    // here.
    e.SetIdCidade(IdCidadeDoEmitente(origem));
    e.Endereco = SysUtils::AnsiUpperCase(origem.Logradouro());
    e.Complemento = SysUtils::AnsiUpperCase(origem.Complemento());
    e.Bairro = SysUtils::AnsiUpperCase(origem.Bairro());
    e.Numero = origem.Numero();
    // The CEP is a number in the invoice: one that starts with 0 keeps its
    // eight digits.
    e.CEP = CEPDoNumero(origem.CEP());
    e.SetTelefone(origem.Fone());
    // Telefone is read back after SetTelefone, so the fax gets the number in the form the address
    // keeps it.
    e.Fax = e.Telefone;
    f->UF = e.GetUF();
    return f;
}

void TFornecedor::AssignTo(TActiveRecord& dest) const {
    // The inherited call copies what the schema marks as copied; the rest is added below once the
    // destination is known to be a supplier. The list of payroll events is not handed over: the
    // copy reads its own when asked for it.
    inherited::AssignTo(dest);
    auto* other = dynamic_cast<TFornecedor*>(&dest);
    if (other == nullptr) {
        return;
    }
    // What the columns do not copy: the values behind derived columns and
    // those that are only read.
    other->Fantasia = Fantasia;
    other->UF = UF;
    other->Vendedor.FoneComercial = Vendedor.FoneComercial;
    other->Vendedor.FoneResidencial = Vendedor.FoneResidencial;
    other->Vendedor.FoneCelular = Vendedor.FoneCelular;
    other->Obs = Obs;
    // The contents go into the destination's own address object, so a later change to one
    // supplier's address does not show in the other.
    other->FEndereco->Assign(*FEndereco);
}

bool TFornecedor::Save() {
    DataCadastro = SysUtils::Now();
    // Viewing and deleting return from inside the switch and never reach the events. Editing and
    // inserting break out of it, because their events are rewritten once the supplier's row has
    // been written.
    switch (State) {
        case rsViewing:
            return true;
        case rsDeleting:
            // Has to come before the DELETE: it throws when a row still refers to the supplier,
            // and then nothing is deleted.
            verificaReferencias();
            DovTableRecord::Write(Builder(), Schema(), qkDelete, this);
            return true;
        case rsEditing:
            DovTableRecord::Write(Builder(), Schema(), qkUpdate, this);
            break;
        case rsInserting:
            if (IdFornecedor != 0) {
                // A key given by the caller is the row's own: a collision
                // is a duplicate, not a key to draw again.
                DovTableRecord::Write(Builder(), Schema(), qkInsert, this);
                break;
            }
            DovKeys::ComNovaChave([this] {
                // The id is drawn inside the callback, so a repeated run takes a new id instead of
                // colliding on the same one again.
                NovoId();
                DovTableRecord::Write(Builder(), Schema(), qkInsert, this);
            });
            break;
    }
    gravaEventos();
    return true;
}

// The list is rewritten by deleting and inserting, so it must be the right one before Save runs.
// For supplier 45, a list with IdColaborador 0 is kept and becomes 45's, one with 12 is replaced
// by 45's stored events, and a list never loaded is read first so that the stored events are not
// wiped by an empty one.
void TFornecedor::gravaEventos() {
    // A list made for this supplier, or for a new one before its id was
    // drawn, is saved under the id; a list left over from another supplier
    // is read again for this one first, so that its events never land on
    // this supplier.
    if (!FEventos || (FEventos->IdColaborador != 0 && FEventos->IdColaborador != IdFornecedor)) {
        EventosColaborador();
    }
    // Set directly and not through EventosColaborador, which would see the differing id of a new
    // supplier's list and read over the events entered in it.
    FEventos->IdColaborador = IdFornecedor;
    FEventos->Save();
}

void TFornecedor::verificaReferencias() {
    TSQLQuery& q = Query();
    for (const TReferencia& referencia : Referencias) {
        bool existe = abre(q, std::string(referencia.Sql), {Variant(IdFornecedor)});
        // The same query object serves all the tables, so it is closed before the next statement
        // and before the exception leaves.
        q.Close();
        if (existe) {
            ReleaseQuery();
            throw DovException(SysUtils::Format("Fornecedor %s não pode ser excluído pois existem %s relacionado(a)s a ele!",
                                                {Variant(Nome), Variant(std::string(referencia.Rotulo))}));
        }
    }
    ReleaseQuery();
}

void TFornecedor::Load(int id) {
    // Asking for the id already held reads nothing, so changes made to the row meanwhile are not
    // picked up and unsaved edits stay.
    if (id == IdFornecedor) {
        return;
    }
    // Clearing comes before the query: when the id does not exist, the exception leaves a supplier
    // with id 0 and not the one held before.
    Limpa();
    if (id == 0) {
        return;
    }
    TSQLQuery& q = Query();
    q.SQL().SetText(std::string(SqlFornecedor) + "WHERE f.IdFornecedor = :IdFornecedor");
    q.ParamByName("IdFornecedor").SetAsInteger(id);
    if (!OpenDataSet(q)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Fornecedor %d não encontrado !!!", {Variant(id)}));
    }
    LoadFromDataSet(q.DataSet());
    ReleaseQuery();
}

void TFornecedor::LoadFromDataSet(TMemDataSet& dataSet) {
    Limpa();
    // UF belongs to the city and is not in the schema, so each query whose rows come here has to
    // select c.UF beside the supplier's columns. It is set after Limpa, which empties it.
    UF = VarToStr(dataSet.FieldByName("UF").Value());
    inherited::LoadFromDataSet(dataSet);
}

void TFornecedor::Limpa() {
    // With the id back at 0, a Load of the supplier held before reads its row again. The list of
    // events is not touched here; EventosColaborador notices the differing id when it is next
    // used.
    IdFornecedor = 0;
    Nome.clear();
    UF.clear();
    Colaborador = false;
    Salario = 0;
    IdDespesaTipo = 0;
    FEndereco->Limpa();
}

void TFornecedor::NovoId() { IdFornecedor = NextId("TPAGFORNECEDOR", "IDFORNECEDOR", 0); }

std::string TFornecedor::GetFantasia() const {
    // Blanks alone count as no trade name: "  " gives Nome, and " Alfa " gives "Alfa".
    std::string fantasia = SysUtils::Trim(Fantasia);
    return fantasia.empty() ? Nome : fantasia;
}

std::string TFornecedor::NomeComFantasia() const {
    std::string fantasia = GetFantasia();
    // Nome "Alfa Ltda" with the trade name "Alfa" gives "Alfa Ltda (Alfa)". Without a trade name
    // both texts are equal and Nome stands alone, not repeated in brackets.
    return fantasia == Nome ? Nome : Nome + " (" + fantasia + ")";
}

std::string TFornecedor::GetIE() {
    // For anyone but a natural person RGIE holds the state registration. A natural person has one
    // only as a producer, taken from InscProdutor, and only while indIEDest is 0; otherwise the
    // answer is empty.
    if (Tipo != TTipoPessoa::Fisica) {
        return RGIE;
    }
    return indIEDest != 0 ? std::string() : InscProdutor;
}

void TFornecedor::GetCreditoIcms(TCreditoIcms& creditoIcms) {
    creditoIcms.Limitado = CreditoIcmsLimitado;
    creditoIcms.LimiteMaximo = CreditoIcmsLimiteMaximo;
    creditoIcms.ForcarCalculo = CreditoIcmsForcarCalculo;
}

TEventosColaborador& TFornecedor::EventosColaborador() {
    // The events are read on first use and kept until the supplier's id changes. Reading them
    // again empties the list, so references to its items must not be held across a change of
    // supplier.
    if (!FEventos) {
        FEventos = TEventosColaborador::Create();
        FEventos->Carrega(IdFornecedor);
    } else if (FEventos->IdColaborador != IdFornecedor) {
        FEventos->Carrega(IdFornecedor);
    }
    return *FEventos;
}

double TFornecedor::CreditoSaldo() {
    // The balance is asked from the database on each call. It is not a column of the schema, so
    // neither loading nor saving a supplier touches it.
    return SelectValueParams("SELECT CreditoSaldo FROM TPagFornecedor WHERE IdFornecedor = ?", {Variant(IdFornecedor)})
        .AsDouble();
}

std::unique_ptr<TFornecedor> TFornecedor::Localiza(int idFornecedor) {
    auto fornecedor = TFornecedor::Create();
    // An unknown id raises ERecordNotFound through Load, whereas the lookup by document answers
    // nullptr. Id 0 gives a supplier with nothing loaded.
    fornecedor->Load(idFornecedor);
    return fornecedor;
}

std::unique_ptr<TFornecedor> TFornecedor::LocalizaPorCPFCNPJ(std::string_view cpfCnpj) {
    // The text is compared as given, without removing punctuation, so the caller passes the
    // document in the form it is stored in. An empty one is refused here, as it would match
    // suppliers saved with an empty document.
    if (cpfCnpj.empty()) {
        return nullptr;
    }
    auto fornecedor = TFornecedor::Create();
    TSQLQuery& q = fornecedor->Query();
    // The supplier is found with its city (joined): one whose city row is
    // missing is not found.
    if (!abre(q,
              "SELECT f.*, c.UF FROM TPagFornecedor f JOIN TGerCidade c ON c.IdCidade = f.IdCidade "
              "WHERE f.CPFCNPJ = " +
                  std::string(TextoLivre),
              {Variant(std::string(cpfCnpj))})) {
        return nullptr;
    }
    fornecedor->LoadFromDataSet(q.DataSet());
    fornecedor->ReleaseQuery();
    return fornecedor;
}

// ---------------------------------------------------------------------------
// Free functions

int32_t IdCidadeDoEmitente(TEnderecoEmitente& endereco) {
    // Only the shape changes here: the issuer's fields are copied into the participant record, so
    // that the city is found by the rules of IdCidadeDoParticipante.
    TEnderecoParticipante participante;
    participante.CodigoMunicipio = endereco.CodigoMunicipio();
    participante.NomeMunicipio = endereco.Municipio();
    participante.CEP = endereco.CEP();
    participante.UF = endereco.UF();
    participante.CodigoPais = endereco.CodigoPais();
    participante.NomePais = endereco.Pais();
    return IdCidadeDoParticipante(participante);
}

void CriaFornecedorDePessoa(const TPessoaRecord& pessoa) {
    auto f = TFornecedor::Create();
    f->Nome = SysUtils::AnsiUpperCase(pessoa.Nome);
    f->Fantasia = SysUtils::AnsiUpperCase(pessoa.Fantasia.empty() ? pessoa.Nome : pessoa.Fantasia);
    // The length of the document as given decides the type, and pessoa.Tipo is not consulted. A
    // 14-digit number still carrying its punctuation is longer than 14 and would count as Fisica,
    // so the caller cleans it first, as FornecedorDaEmpresa does.
    f->Tipo = pessoa.CPFCNPJ.size() == 14 ? TTipoPessoa::Juridica : TTipoPessoa::Fisica;
    f->CPFCNPJ = letrasEDigitos(pessoa.CPFCNPJ);
    f->RGIE = pessoa.IE;
    f->indIEDest = IndicadorIEDestinatario(f->Tipo == TTipoPessoa::Fisica, f->RGIE);
    TEndereco& e = f->Endereco();
    e.SetIdCidade(pessoa.IdCidade);
    e.Endereco = SysUtils::AnsiUpperCase(pessoa.Endereco);
    e.Complemento = SysUtils::AnsiUpperCase(pessoa.Complemento);
    e.Bairro = SysUtils::AnsiUpperCase(pessoa.Bairro);
    e.Numero = pessoa.Numero;
    e.CEP = OnlyNumbers(pessoa.CEP);
    e.SetTelefone(pessoa.Telefone);
    e.Fax = OnlyNumbers(pessoa.Fax);
    e.Email = pessoa.Email;
    // The id is left unset, so Save draws a new one. The supplier itself is dropped at the end of
    // the function; a caller that needs it looks it up by document.
    f->State = rsInserting;
    f->Save();
}

std::unique_ptr<TFornecedor> FornecedorDaEmpresa(IEmpresa& empresa) {
    TPessoaRecord pessoa;
    pessoa.Tipo = TTipoPessoa::Juridica;
    // Cleaned once and used for both the insert and the lookup at the end, so the two agree on the
    // text.
    pessoa.CPFCNPJ = letrasEDigitos(empresa.GetCPFCNPJ());
    pessoa.Nome = empresa.GetRazaoSocial();
    pessoa.Fantasia = empresa.GetNomeFantasia();
    pessoa.IE = OnlyNumbers(empresa.GetRGIE());
    if (IEndereco* endereco = empresa.GetEndereco()) {
        auto tratado = [](const std::string& texto) {
            // The text is cut to 60 first and trimmed afterwards, so a blank left at the cut is
            // removed as well and the result may be shorter than 60.
            return RemoveAccents(SysUtils::Trim(SysUtils::Copy(texto, 1, 60)));
        };
        pessoa.Endereco = tratado(endereco->GetEndereco());
        ICidade* cidade = endereco->GetCidadeIntf();
        // Without a city object only its name and UF stay empty; the city id is still taken from
        // the address below.
        if (cidade != nullptr) {
            pessoa.Cidade = tratado(cidade->GetNome());
            if (IUnidadeFederativa* estado = cidade->GetUnidadeFederativa()) {
                pessoa.UF = estado->GetUF();
            }
        }
        pessoa.IdCidade = endereco->GetIdCidade();
        pessoa.Numero = endereco->GetNumero();
        pessoa.Complemento = endereco->GetComplemento();
        pessoa.Bairro = endereco->GetBairro();
        pessoa.CEP = endereco->GetCEP();
        pessoa.Telefone = endereco->GetTelefone();
    }
    // No search for an existing supplier comes first: each call inserts a row. Reading it back
    // gives the caller the stored supplier with its id, or nullptr when the document is empty or
    // the city row is missing.
    CriaFornecedorDePessoa(pessoa);
    return TFornecedor::LocalizaPorCPFCNPJ(pessoa.CPFCNPJ);
}

// ---------------------------------------------------------------------------
// TProdutoFornecedor

const TRecordSchema<TProdutoFornecedor>& TProdutoFornecedor::Schema() {
    using P = TProdutoFornecedor;
    // The three key columns are the same as those in Matching; a change to one has to be made in
    // the other, or the statement would match rows by something else than the key.
    static const TRecordSchema<P> schema{
        "TEstProdutoFornecedor",
        {Col("IdProduto", &P::IdProduto, Key), Col("IdFornecedor", &P::IdFornecedor, Key),
         Col("Codigo", &P::Codigo, Key),
         // Read as a float and held with four decimals.
         Col("QtdeEmbalagem", &P::QtdeEmbalagem, Same, [](Currency c) { return c; }),
         Col("IdGrupoIcms", &P::IdGrupoIcms), Col("CodNCM", &P::CodNCM), Col("CodCEST", &P::CodCEST),
         Col("IcmsPropriopRedBC", &P::IcmsPropriopRedBC), Col("IcmsPropriopICMS", &P::IcmsPropriopICMS),
         Col("IcmsSubDevidoManual", &P::IcmsSubDevidoManual), Col("IcmsSubDevidopRedBC", &P::IcmsSubDevidopRedBC),
         Col("IcmsSubDevidopMVA", &P::IcmsSubDevidopMVA), Col("IcmsSubDevidopICMS", &P::IcmsSubDevidopICMS),
         Col("Med_vPMC", &P::Med_vPMC), Col("Med_cProdANVISA", &P::Med_cProdANVISA)},
        {.Form = TWriteForm::UpdateOrInsert, .Matching = "IdProduto, IdFornecedor, Codigo",
         .Validation = TValidation::Ignore}};
    return schema;
}

bool TProdutoFornecedor::Save() {
    // An incomplete link is passed over without an error, so true does not prove that a row was
    // written.
    if (IdProduto <= 0 || IdFornecedor <= 0 || Codigo.empty()) {
        return true;
    }
    TQueryBuilder& builder = Builder();
    // The product is left out of the condition on purpose of the rule that a supplier's code
    // points to one product. Moving code "A1" from product 10 to product 25 removes the row of 10;
    // matching on the full key alone would keep both.
    builder.DeleteFmt("TEstProdutoFornecedor", "IdFornecedor = %d AND Codigo = '%s'",
                      {Variant(IdFornecedor), Variant(Codigo)});
    DovTableRecord::Write(builder, Schema(), qkUpdateOrInsert, this);
    return true;
}

bool TProdutoFornecedor::LocalizaPorCodigo(int32_t idFornecedor, std::string_view codigo) {
    if (codigo.empty()) {
        return false;
    }
    TSQLQuery& q = Query();
    bool achou = abre(q,
                      "SELECT pf.* FROM TEstProdutoFornecedor pf JOIN TEstProduto p ON p.IdProduto = pf.IdProduto "
                      "WHERE pf.IdFornecedor = ? AND pf.Codigo = " +
                          std::string(TextoLivre) + " AND p.Ativo = 'S'",
                      {Variant(idFornecedor), Variant(std::string(codigo))});
    if (achou) {
        // Loads the whole link, with pack quantity and tax fields. When nothing is found the
        // object keeps what it held, so the next lookup starts from the same state.
        LoadFromDataSet(q.DataSet());
    }
    ReleaseQuery();
    return achou;
}

bool TProdutoFornecedor::LocalizaPorCodFabricante(int32_t idFornecedor, std::string_view codigo) {
    if (codigo.empty()) {
        return false;
    }
    TSQLQuery& q = Query();
    bool achou = abre(q,
                      "SELECT IdProduto FROM TEstProduto WHERE IdFornecedor = ? AND CodFabricante = " +
                          std::string(TextoLivre) + " AND Ativo = 'S'",
                      {Variant(idFornecedor), Variant(std::string(codigo))});
    if (achou) {
        // The match is on the product itself and not on a stored link, so only IdProduto is
        // filled. IdFornecedor and Codigo have to be set before Save would store a link for it.
        IdProduto = q.DataSet().FieldByName("IdProduto").AsInteger();
    }
    ReleaseQuery();
    return achou;
}

bool TProdutoFornecedor::LocalizaPorCodBarras(std::string_view codigo) {
    if (codigo.empty()) {
        return false;
    }
    TSQLQuery& q = Query();
    // No supplier takes part: a bar code is looked for among the active products of all suppliers.
    bool achou = abre(q, "SELECT IdProduto FROM TEstProduto WHERE CodBarras = " + std::string(TextoLivre) +
                             " AND Ativo = 'S'",
                      {Variant(std::string(codigo))});
    if (achou) {
        IdProduto = q.DataSet().FieldByName("IdProduto").AsInteger();
    }
    ReleaseQuery();
    return achou;
}

bool TProdutoFornecedor::LocalizaItemXML(uint8_t modo, int32_t idFornecedor, std::string_view codigoProduto,
                                         std::string_view ean) {
    std::string codigo = SysUtils::Trim(codigoProduto);
    // An invoice's "SEM GTIN" has no digits and becomes an empty text, which the bar code lookup
    // answers with false without a query.
    std::string barras = OnlyNumbers(ean);
    switch (TModoBuscaProduto(modo)) {
        case TModoBuscaProduto::Todos:
            // The first hit wins and the later lookups are not run. The supplier's own code goes
            // first because only it brings the stored link; the other two yield just the product
            // id.
            return LocalizaPorCodigo(idFornecedor, codigo) || LocalizaPorCodFabricante(idFornecedor, codigo) ||
                   LocalizaPorCodBarras(barras);
        case TModoBuscaProduto::CodFornecedor:
            return LocalizaPorCodigo(idFornecedor, codigo);
        case TModoBuscaProduto::CodFabricante:
            return LocalizaPorCodFabricante(idFornecedor, codigo);
        case TModoBuscaProduto::CodBarras:
            return LocalizaPorCodBarras(barras);
    }
    // Reached only when modo is a number outside the four modes, which finds nothing.
    return false;
}
