/*
 * Reads, checks, writes and copies fiscal operations, together with the operation types and ICMS
 * group rows tied to them. A static schema per class pairs fields with columns, and loading and
 * writing both work from it. Saving an operation validates it, writes its row, then what is stored
 * under its key, and last publishes an event. Other objects holding the same operation receive
 * that event and assign themselves from the saved one, so an instance has to stay subscribed from
 * Initialize until it is destroyed. The classification and the records behind an ICMS group row
 * are read when first asked for.
 */
#include "domain/masterdata/UNaturezaOperacao.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <algorithm>
#include <utility>

namespace {

std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

// A yes/no column of the operation: only a stored "S" reads as true.
template <class T>
TColumn<T> ColSN(std::string name, bool T::*member) {
    TColumn<T> c = Col(std::move(name), member);
    // Just the reading side is replaced; writing stays as Col sets it up. The comparison is exact,
    // so "s" reads as false, as "N" does.
    c.Set = [member](void* o, const Variant& v) { static_cast<T*>(o)->*member = VarToStr(v) == "S"; };
    return c;
}

// Order kinds that move stock or money whatever their operation says.
constexpr uint8_t TipoQueSempreMovimentaEstoque = tvExpedicao;
constexpr uint8_t TipoQueSempreMovimentaFinanceiro = tvEntregaFutura;

}  // namespace

// ---------------------------------------------------------------------------
// TTipoDeOperacao

const TRecordSchema<TTipoDeOperacao>& TTipoDeOperacao::Schema() {
    using T = TTipoDeOperacao;
    // Built on the first call and shared from then on. Usuario has no field behind it: its value
    // is worked out while the row is written, and InsertOnly leaves it out of updates, so the name
    // of whoever created the row stays.
    static const TRecordSchema<T> schema{
        "TEstTipoOperacao",
        {Col("IdOperacao", &T::IdOperacao, Key), Col("Descricao", &T::Descricao),
         ColFn<T>("Usuario", [](T&) { return nomeUsuarioAtual(); }, uint32_t(InsertOnly))}};
    return schema;
}

void TTipoDeOperacao::Limpa() {
    IdOperacao = 0;
    Descricao.clear();
}

void TTipoDeOperacao::Load(int id) {
    if (id == 0) {
        Limpa();
        return;
    }
    // Runs before the id is compared, so asking again for the type already held still goes through
    // the base Load.
    TActiveRecord::Load(id);
    if (id == IdOperacao) {
        return;
    }
    // Ids below 1 are raised to 1: Load(-5) reads type 1, and if that row is absent the message
    // still shows -5.
    IdOperacao = std::max(id, 1);
    bool achou = LoadByKey({Variant(IdOperacao)});
    // Done before the result is tested, so the query is released for a missing row too.
    ReleaseQuery();
    if (!achou) {
        // Holding no id, asking for it again fails again.
        IdOperacao = 0;
        throw ERecordNotFound(SysUtils::Format("Tipo de Operação %d não encontrada !!!", {id}));
    }
}

bool TTipoDeOperacao::Save() {
    bool valido = Validate();
    if (State != rsInserting) {
        DovTableRecord::Write(Builder(), Schema(), qkUpdate, this);
        return valido;
    }
    // The number is taken inside the lambda because the lambda may run again: with 41 as the
    // highest id the first attempt uses 42, and a repeated one asks NextId anew instead of
    // colliding on the same key.
    DovKeys::ComNovaChave([this] {
        IdOperacao = NextId(GetTableName(), "IdOperacao", 0);
        DovTableRecord::Write(Builder(), Schema(), qkInsert, this);
    });
    return valido;
}

// ---------------------------------------------------------------------------
// TTributacaoOperacao

const TRecordSchema<TTributacaoOperacao>& TTributacaoOperacao::Schema() {
    using T = TTributacaoOperacao;
    // No column is a Key, since these rows are not updated one by one: TNaturezaOperacao::Save
    // deletes all rows of the operation and saves each item again. An item that came from the
    // table is not in the inserting state, so without AnyState and the Insert form it would not
    // return as a new row after that DELETE.
    static const TRecordSchema<T> schema{
        "TEstNaturezaTipoOperacao",
        {Col("IdNatureza", &T::IdNatureza), Col("IdGrupoIcms", &T::IdGrupoIcms), Col("IdOperacao", &T::IdOperacao)},
        {.Form = TWriteForm::Insert, .AnyState = true}};
    return schema;
}

// Both satellites are created here, still unread, because the getters and AssignTo use them
// without a null test.
void TTributacaoOperacao::Initialize() {
    inherited::Initialize();
    FGrupoICMS = TGrupoICMS::Create();
    FTipoDeOperacao = TTipoDeOperacao::Create();
}

void TTributacaoOperacao::LoadFromDataSet(TMemDataSet& dataSet) { inherited::LoadFromDataSet(dataSet); }

TGrupoICMS& TTributacaoOperacao::GetGrupoICMS() {
    if (!FGrupoICMS->Loaded()) {
        FGrupoICMS->Load(IdGrupoIcms);
    }
    return *FGrupoICMS;
}

// The record keeps ownership of what it returns. With IdOperacao 0 the type is merely cleared,
// while an id that has no row raises ERecordNotFound from Load.
TTipoDeOperacao& TTributacaoOperacao::GetTipoDeOperacao() {
    if (!FTipoDeOperacao->Loaded()) {
        FTipoDeOperacao->Load(IdOperacao);
    }
    return *FTipoDeOperacao;
}

void TTributacaoOperacao::AssignTo(TActiveRecord& dest) const {
    // Has to come first: the static_cast below checks nothing by itself.
    inherited::AssignTo(dest);  // refuses a record of another class
    auto& destino = static_cast<TTributacaoOperacao&>(dest);
    // Reading the source's satellites on the way, as asking for them does.
    auto& origem = const_cast<TTributacaoOperacao&>(*this);
    // The getters may query the database, so copying a row can raise their errors. The values go
    // into the target's own satellites, and the two records share no object.
    destino.FTipoDeOperacao->Assign(origem.GetTipoDeOperacao());
    destino.FGrupoICMS->Assign(origem.GetGrupoICMS());
}

void TTributacaoOperacoes::Initialize() {
    inherited::Initialize();
    // Save takes the items out as TTributacaoOperacao, so the collection has to hold that class.
    ItemClass = TTributacaoOperacao::ClassInfo();
}

// ---------------------------------------------------------------------------
// TNaturezaOperacao

const TRecordSchema<TNaturezaOperacao>& TNaturezaOperacao::Schema() {
    using N = TNaturezaOperacao;
    // Codes are stored as letters and turned back on reading: EntradaSaida 2 is written "S" and
    // read as 2, PrecoUtilizado 8 is written "PL" and read as 8. The two document flags map to the
    // Marcado fields, not to the methods that also weigh the system parameters, so a parameter
    // switched off does not erase the operation's own choice.
    static const TRecordSchema<N> schema{
        "TEstNatureza",
        {Col("IdNatureza", &N::IdNatureza, Key), Col("Descricao", &N::Descricao), Col("DescricaoNF", &N::DescricaoNF),
         Col("EntradaSaida", &N::EntradaSaida, [](uint8_t valor) { return EntradaSaidaToStr(valor); },
             [](const std::string& texto) { return StrToEntradaSaida(texto); }),
         Col("TipoOperacao", &N::TipoOperacao), Col("Destinatario", &N::Destinatario),
         // An integer column: written as 1 / 0, any other number than 0 reads as true.
         Col("Ativa", &N::Ativa),
         Col("PrecoUtilizado", &N::PrecoUtilizado, [](uint8_t codigo) { return PrecoUtilizadoToStr(codigo); },
             [](const std::string& letras) { return StrToPrecoUtilizado(letras); }),
         ColSN("MovimentaEstoque", &N::MovimentaEstoque), ColSN("MovimentaFinanceiro", &N::MovimentaFinanceiro),
         ColSN("MovimentaEstatistica", &N::MovimentaEstatistica), ColSN("NotaEntradaRef", &N::NotaEntradaRef),
         ColSN("InformarTributos", &N::InformarTributos),
         ColSN("ZerarValorAproximadoTributos", &N::ZerarValorAproximadoTributos),
         ColSN("EmiteNotaEletronica", &N::EmiteNotaEletronicaMarcado),
         ColSN("EmiteCupomFiscal", &N::EmiteCupomFiscalMarcado), ColSN("EmiteNFSe", &N::EmiteNFSe),
         ColSN("PermiteVdaConsumidor", &N::PermiteVdaConsumidor),
         // The NF-e code of the indicator ("0" to "5", "9").
         Col("indicador_presenca", &N::indicador_presenca,
             [](TPresencaComprador valor) { return NFeCodigoStr(valor); },
             [](const std::string& codigo) { return NFeValor<TPresencaComprador>(codigo); }),
         Col("IdTransportador", &N::IdTransportador), ColSN("Informa_Transportador", &N::Informa_Transportador),
         Col("cclasstrib_ibs_cbs", &N::cclasstrib_ibs_cbs), Col("SerieNFe", &N::SerieNFe),
         Col("SerieNFCe", &N::SerieNFCe), Col("Mensagem", &N::Mensagem), ColSN("UtilizaArquivo", &N::UtilizaArquivo),
         Col("NomeArquivoImpressao", &N::NomeArquivoImpressao),
         Col("NomeArquivoFechamento", &N::NomeArquivoFechamento), Col("IdListaProduto", &N::IdListaProduto),
         ColFn<N>("Usuario", [](N&) { return nomeUsuarioAtual(); }, uint32_t(InsertOnly))}};
    return schema;
}

void TNaturezaOperacao::Initialize() {
    inherited::Initialize();
    TipoOperacao = tvVenda;
    Destinatario = 1;
    PrecoUtilizado = PrecoDeVenda;
    Ativa = true;
    // The bus is given this object itself, so the destructor has to withdraw it; otherwise a later
    // save elsewhere would call Handle on a destroyed operation.
    EventBus().Subscribe(this, {TNaturezaAtualizada::ClassInfo()});
}

TNaturezaOperacao::~TNaturezaOperacao() { EventBus().Unsubscribe(this); }

void TNaturezaOperacao::Limpa() {
    IdNatureza = 0;
    Descricao.clear();
    DescricaoNF.clear();
    Ativa = true;
    EntradaSaida = 2;
    TipoOperacao = tvVenda;
    // Code 0 is "PP" (Indefinido); a new record starts from PrecoDeVenda, code 6, in Initialize.
    PrecoUtilizado = 0;
    MovimentaEstoque = false;
    MovimentaFinanceiro = false;
    MovimentaEstatistica = false;
    NotaEntradaRef = false;
    InformarTributos = false;
    ZerarValorAproximadoTributos = false;
    EmiteNotaEletronicaMarcado = false;
    EmiteCupomFiscalMarcado = false;
    EmiteNFSe = false;
    PermiteVdaConsumidor = false;
    SerieNFe = 0;
    SerieNFCe = 0;
}

void TNaturezaOperacao::Load(int id) {
    if (id == 0) {
        Limpa();
        return;
    }
    TActiveRecord::Load(id);
    // The operation already held is not read again, so changes made to its fields and not yet
    // saved survive this call.
    if (id == IdNatureza) {
        return;
    }
    // As with operation types, Load(-3) ends up reading row 1.
    IdNatureza = std::max(id, 1);
    bool achou = LoadByKey({Variant(IdNatureza)});
    ReleaseQuery();
    if (!achou) {
        // Holding no id, asking for it again fails again.
        IdNatureza = 0;
        throw ERecordNotFound(SysUtils::Format("Natureza de operação %d não encontrada!", {id}));
    }
}

void TNaturezaOperacao::LoadFromDataSet(TMemDataSet& dataSet) {
    inherited::LoadFromDataSet(dataSet);
    // Needs the columns already in the fields, hence after the inherited call. An empty
    // DescricaoNF with Descricao "Devolução" becomes "Devolucao". The result lives in the field,
    // so a later Save writes it to the row.
    DescricaoNF = RemoveAccents(DescricaoNF.empty() ? Descricao : DescricaoNF);
    // The stored flag can only be switched on here, not off: a "S" stays true for any order kind,
    // and a "N" turns true for the one kind that demands it.
    MovimentaEstoque = MovimentaEstoque || TipoOperacao == TipoQueSempreMovimentaEstoque;
    MovimentaFinanceiro = MovimentaFinanceiro || TipoOperacao == TipoQueSempreMovimentaFinanceiro;
}

bool TNaturezaOperacao::Validate() {
    // Messages of an earlier call would otherwise keep a corrected operation invalid.
    ErrorList().Clear();
    if (PrecoUtilizado == PrecoDoCatalogo && IdListaProduto == 0) {
        ErrorList().Add("Preço Utilizado é o Preço do Catálogo, porém o Catálogo de Produto não foi informada!");
    }
    // Either the transporter's id or the Informa_Transportador flag satisfies the rule. Both rules
    // are tested before returning, so one failed Save can report both messages.
    if (indicador_presenca == pcEntregaDomicilio && !Informa_Transportador && IdTransportador == 0) {
        ErrorList().Add("Obrigatório informar o Transportador para operações com Entrega a Domicílio");
    }
    return ErrorList().Count() == 0;
}

bool TNaturezaOperacao::Save() {
    if (!Validate()) {
        throw EValidationError(ErrorList());
    }
    // Read once, so the choice of key and the choice between INSERT and UPDATE agree on each
    // attempt.
    const bool inserindo = State == rsInserting;
    // Only the row's own statement is tried again: what is written under
    // its key follows once the key holds.
    DovKeys::ComNovaChave(inserindo, [this, inserindo] {
        if (inserindo) {
            IdNatureza = NextId(GetTableName(), "IdNatureza", 0);
        }
        DovTableRecord::Write(Builder(), Schema(), inserindo ? qkInsert : qkUpdate, this,
                              [this](TQueryBuilder& b) { AdicionaCampos(b); });
    });
    // The classification exists only if somebody asked for it or it was copied in; otherwise its
    // stored rows are left alone. It needs the id first, because Grava deletes and inserts by it
    // and a new operation has just received its key.
    if (FClassificacao) {
        FClassificacao->IdNatureza = IdNatureza;
        FClassificacao->Grava();
    }
    // A null list leaves the stored rows untouched, while an empty list deletes them all.
    if (FTributacoes) {
        Builder().DeleteFmt("TEstNaturezaTipoOperacao", "IdNatureza=%d", {IdNatureza});
        for (int i = 0; i < FTributacoes->Count(); ++i) {
            auto* tributacao = FTributacoes->Item<TTributacaoOperacao>(i);
            // Items of a new operation, or copied from another one, do not carry this key yet.
            tributacao->IdNatureza = IdNatureza;
            tributacao->Save();
        }
    }
    // Published last, because subscribers recognise the operation by its IdNatureza, which a new
    // one gets during the write above.
    auto evento = std::make_unique<TNaturezaAtualizada>();
    evento->Natureza = this;
    EventBus().Publish(std::move(evento));
    return true;
}

void TNaturezaOperacao::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);  // refuses a record of another class
    auto& destino = static_cast<TNaturezaOperacao&>(dest);
    // A part the source does not have is skipped, so the target keeps its own. Missing parts are
    // created in the target instead of shared, as each operation owns its parts through a
    // unique_ptr.
    if (FClassificacao) {
        if (!destino.FClassificacao) {
            destino.FClassificacao = std::make_unique<TClassificacaoFiscal>();
        }
        destino.FClassificacao->Assign(FClassificacao.get());
    }
    if (FTributacoes) {
        if (!destino.FTributacoes) {
            destino.FTributacoes = TTributacaoOperacoes::Create();
        }
        destino.FTributacoes->Assign(FTributacoes.get());
    }
}

std::string TNaturezaOperacao::ToString() const { return ProperCase(Descricao); }

// Asking is enough to make Save rewrite the stored classification, because Save goes by the
// object's existence. Carrega runs on each call but returns at once for an id already read.
TClassificacaoFiscal& TNaturezaOperacao::GetClassificacao() {
    if (!FClassificacao) {
        FClassificacao = std::make_unique<TClassificacaoFiscal>();
    }
    FClassificacao->Carrega(IdNatureza);
    return *FClassificacao;
}

// The entry belongs to the classification; the pointer dies when the entries are rebuilt, as
// happens when another IdNatureza is loaded into this object.
TNaturezaTributacao* TNaturezaOperacao::ClassificacaoTributaria(const TChaveTributacao& chave) {
    return GetClassificacao().Localiza(chave);
}

bool TNaturezaOperacao::EmiteCupomFiscal() const {
    return EmiteCupomFiscalMarcado && Parametro(TParametroEnum::DFeEmiteNFCe).AsBoolean();
}

bool TNaturezaOperacao::EmiteNotaEletronica() const {
    return EmiteNotaEletronicaMarcado && Parametro(TParametroEnum::DFeEmiteNFe).AsBoolean();
}

void TNaturezaOperacao::Handle(TEvent& event) {
    auto* atualizada = dynamic_cast<TNaturezaAtualizada*>(&event);
    // The saving object is subscribed as well and must skip its own event. When operation 7 is
    // saved, other objects holding 7 go on and one holding 8 stops here.
    if (atualizada == nullptr || atualizada->Natureza == nullptr || atualizada->Natureza == this ||
        atualizada->Natureza->IdNatureza != IdNatureza) {
        return;
    }
    // Changes not yet saved in this copy are overwritten by the saved values.
    Assign(*atualizada->Natureza);
}

// Id 0 does not give nullptr: Load clears the record and returns, so an empty operation comes
// back.
std::unique_ptr<TNaturezaOperacao> TNaturezaOperacao::Localiza(int idNatureza) {
    auto natureza = Create();
    try {
        natureza->Load(idNatureza);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return natureza;
}

// ---------------------------------------------------------------------------

Currency PrecoSugeridoDoCatalogo(int32_t idProduto, int32_t idCatalogo) {
    // The values fill the question marks by position, so they stand in the order of the WHERE
    // clause, the catalogue before the product, unlike the function's own parameters.
    Variant preco = SelectValueParams(
        "SELECT PrecoSugerido FROM TEstProdutoCatalogoItem WHERE Empresa = ? AND IdCatalogo = ? AND IdProduto = ?",
        {CodigoEmpresaAtual(), idCatalogo, idProduto});
    // A product that is not listed and one listed without a price both give 0, so a caller cannot
    // tell them apart.
    return Currency(preco.IsNullOrEmpty() ? 0.0 : preco.AsDouble());
}
