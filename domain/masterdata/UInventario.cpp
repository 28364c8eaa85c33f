/*
 * Records stock counts and decodes the totals in scale labels. Saving a count checks its items'
 * batches, inserts its own row, then for each item writes a stock movement and saves the item's
 * serial numbers and batches. That order matters: the stock movements need the count's id, and the
 * batch movements need both that id and the stock movement's. The count's list owns the items,
 * which reach back to the count through a plain pointer set during the save. Loading a count
 * brings back its row only.
 */
#include "domain/masterdata/UInventario.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UEstoque.h"
#include "domain/masterdata/ULoteProduto.h"
#include "domain/masterdata/UMovimentoLote.h"
#include "domain/masterdata/UMovimentoProduto.h"
#include "domain/masterdata/UNumerosSerieProduto.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovMath.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UCatalogoParametros.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <array>
#include <cmath>
#include <string_view>

namespace {

// The position of each text is the value of its enum constant, so the order must follow
// TStatusInventario: "EFETIVADO" at 2 is siEfetivado. TextosTipo follows TTipoInventario in the
// same way.
constexpr std::array<std::string_view, 3> TextosStatus{"ABERTO", "CANCELADO", "EFETIVADO"};
constexpr std::array<std::string_view, 2> TextosTipo{"AJU", "INV"};

// The callers cast the index found straight to their enum; funcao only names the converter in the
// error message.
template <size_t N>
int indiceDoTexto(const std::array<std::string_view, N>& textos, std::string_view texto, const char* funcao) {
    for (size_t i = 0; i < N; ++i) {
        if (SysUtils::AnsiSameText(textos[i], texto)) {
            return int(i);
        }
    }
    throw DovException(SysUtils::Format("%s: Conversão falhou!\r\nValor (%s) recebido não é válido",
                                        {funcao, std::string(texto)}));
}

}  // namespace

// at() raises std::out_of_range for a value past the last text instead of reading beyond the
// array.
std::string StatusInventarioToStr(TStatusInventario status) { return std::string(TextosStatus.at(status)); }
std::string TipoInventarioToStr(TTipoInventario tipo) { return std::string(TextosTipo.at(tipo)); }

TStatusInventario StrToStatusInventario(std::string_view texto) {
    return TStatusInventario(indiceDoTexto(TextosStatus, texto, "StrToStatusInventario"));
}

TTipoInventario StrToTipoInventario(std::string_view texto) {
    return TTipoInventario(indiceDoTexto(TextosTipo, texto, "StrToTipoInventario"));
}

// ---------------------------------------------------------------------------
// TItemInventario

void TItemInventario::Initialize() {
    inherited::Initialize();
    Quantidade = 0;
    NumerosSerieNovos.Clear();
}

// Asking for the current product again reads nothing, so values already set on the item are kept.
void TItemInventario::Load(int id) {
    if (id != IdProduto) {
        inherited::Load(id);
    }
}

// The inherited save is not called, so the product's own row is not written here. IdMovimento must
// be set beforehand, since the batch movements copy it.
bool TItemInventario::Save() {
    TNumerosSerieProduto& numeros = GetNumerosSerie();
    for (int i = 0; i < NumerosSerieNovos.Count(); ++i) {
        numeros.Add(NumerosSerieNovos[i]);
    }
    // Serial numbers are saved before the test for batch control, so items without batches get
    // theirs too.
    numeros.Grava();
    if (!ControlaLote) {
        return true;
    }
    TLotesProduto& lotes = Lotes();
    for (int i = 0; i < lotes.Count(); ++i) {
        TLoteProduto& lote = *lotes.GetItem(i);
        // The main product is part of the batch's key, so it is set before the batch is saved.
        lote.IdProdutoPrincipal = IdProdutoPrincipal;
        lote.Save();
        // A batch with nothing to move is passed over, except a deleted one that came from the
        // table: SetDeletado left its Quantidade at 0, yet its balance still has to be moved out.
        // A deleted batch that is still new is skipped.
        if (lote.Quantidade == 0 && !(lote.Deletado && !lote.Novo)) {
            continue;
        }
        lote.PreparaMovimento();
        TMovimentoLote& movimento = lote.Movimento();
        movimento.IdProduto = IdProduto;
        movimento.IdMovimento = IdMovimento;
        movimento.IdInventario = Inventario != nullptr ? Inventario->IdInventario : 0;
        movimento.TipoMovimento = uint8_t(Inventario != nullptr ? Inventario->TipoMovimento : tmInventario);
        movimento.Save();
    }
    return true;
}

// Converts through base units. An available stock of 5 in units of 12 is 60 base units; with a
// sale unit of 24 that makes 2.5, or 2 when the product is not Fracionado.
double TItemInventario::EstoqueAtual() {
    double fator = UnidadeMedida.Fator;
    // The balance reads in units of its own factor: back to base units.
    double base = Estoque().Fator > 0 ? Estoque().EstDisponivel * Estoque().Fator : 0;
    if (fator <= 0) {
        return 0;
    }
    double quantidade = base / fator;
    return Fracionado ? quantidade : std::trunc(quantidade);
}

// Ids other than IItemEstoque go to TProduto. The item is not reference-counted, so the pointer
// handed out is valid only while the item lives.
HRESULT TItemInventario::QueryInterface(const TGUID& iid, void** obj) {
    if (iid == IItemEstoque::IID) {
        *obj = static_cast<IItemEstoque*>(this);
        return S_OK;
    }
    return TProduto::QueryInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TItensInventario

void TItensInventario::Initialize() {
    inherited::Initialize();
    ItemClass = TItemInventario::ClassInfo();
}

void TItensInventario::Adiciona(std::unique_ptr<TItemInventario> item) {
    // The plain pointer is taken before the move, which leaves item empty. Count is read after
    // adding, so the first item gets Sequencia 1.
    TItemInventario* adicionado = item.get();
    Add(std::move(item));
    adicionado->Sequencia = Count();
}

TItemInventario* TItensInventario::GetItem(int index) const {
    // A reference cast: an item of another class raises std::bad_cast.
    return &dynamic_cast<TItemInventario&>(*TActiveCollection::GetItem(index));
}

// ---------------------------------------------------------------------------
// TInventario

TInventario::~TInventario() = default;

const TRecordSchema<TInventario>& TInventario::Schema() {
    using I = TInventario;
    auto status = [](TStatusInventario s) { return StatusInventarioToStr(s); };
    auto paraStatus = [](const std::string& s) { return StrToStatusInventario(s); };
    auto tipo = [](TTipoInventario t) { return TipoInventarioToStr(t); };
    auto paraTipo = [](const std::string& t) { return StrToTipoInventario(t); };
    // Read-only columns are left out of writes, so changing Situacao on the object does not alter
    // the stored status through this schema. Reading a status or kind text that is not in the
    // lists raises DovException.
    static const TRecordSchema<I> schema{"TEstInventario",
                                         {Col("Empresa", &I::Empresa, Key),
                                          Col("IdInventario", &I::IdInventario, Key),
                                          Col("IdAlmox", &I::IdAlmox),
                                          Col("AberturaData", &I::AberturaData),
                                          Col("AberturaHora", &I::AberturaHora),
                                          Col("EncerramentoData", &I::EncerramentoData, ReadOnly),
                                          Col("EncerramentoHora", &I::EncerramentoHora, ReadOnly),
                                          Col("EncerramentoIdUsuario", &I::EncerramentoIdUsuario, ReadOnly),
                                          Col("CancelData", &I::CancelData, ReadOnly),
                                          Col("CancelHora", &I::CancelHora, ReadOnly),
                                          Col("CancelIdUsuario", &I::CancelIdUsuario, ReadOnly),
                                          Col("BloqueiaProduto", &I::BloqueiaProduto),
                                          Col("Situacao", &I::Situacao, status, paraStatus, ReadOnly),
                                          Col("Obs", &I::Obs),
                                          Col("Usuario", &I::Usuario),
                                          Col("IdUsuario", &I::IdUsuario),
                                          Col("DataHora", &I::DataHora),
                                          Col("Tipo", &I::Tipo, tipo, paraTipo)}};
    return schema;
}

std::unique_ptr<TInventario> TInventario::Create(int32_t idAlmox, TTipoMovimentoProduto tipoMovimento) {
    auto inventario = Create();
    inventario->IdAlmox = idAlmox;
    inventario->TipoMovimento = tipoMovimento;
    return inventario;
}

void TInventario::Initialize() {
    inherited::Initialize();
    Empresa = CodigoEmpresaAtual();
    // Without a current user the name and id stay as they were.
    if (UsuarioAtual != nullptr) {
        Usuario = UsuarioAtual->Nome;
        IdUsuario = UsuarioAtual->IdUsuario;
    }
    // The server clock is read once and the opening date and time both come from that value, so
    // they cannot fall on different sides of midnight. In the format, "nn" is the minutes.
    DataHora = ServerNow();
    AberturaData = DataHora;
    AberturaHora = SysUtils::FormatDateTime("hh:nn:ss", DataHora);
    // Limpa and the save dereference the list, so it has to exist before they run.
    FItens = TItensInventario::Create();
}

// IdInventario and Empresa stay as they are. Carrega relies on this: it clears first and then
// queries by both.
void TInventario::Limpa() {
    FItens->Clear();
    IdAlmox = 0;
    BloqueiaProduto = false;
}

void TInventario::Load(int id) {
    if (id == IdInventario) {
        return;
    }
    IdInventario = id;
    Carrega();
}

void TInventario::Carrega() {
    Limpa();
    if (IdInventario <= 0) {
        return;
    }
    IQueryPtr query = NewQuery(Connection());
    query->SQL().SetText("SELECT * FROM TEstInventario Inv WHERE Empresa = :Empresa AND IdInventario = :IdInventario");
    query->ParamByName("Empresa").SetAsInteger(Empresa);
    query->ParamByName("IdInventario").SetAsInteger(IdInventario);
    if (!OpenQuery(query) || query->Eof()) {
        throw ERecordNotFound(
            SysUtils::Format("Inventário de estoque não econtrado para código: %d", {IdInventario}));
    }
    LoadFromDataSet(query->DataSet());
}

bool TInventario::Save() {
    // Checked before the first write, so a batch mismatch stops the save before the count or its
    // movements are written.
    ValidaLotes();
    Grava();
    GravaItens();
    return true;
}

void TInventario::ValidaLotes() {
    for (int i = 0; i < FItens->Count(); ++i) {
        TItemInventario& item = *FItens->GetItem(i);
        if (!item.ControlaLote) {
            continue;
        }
        // The stock after the count must equal the batches' new balances. With 10 in stock and 5
        // counted in, the batches must add up to 15; 14 raises the error, naming the first item as
        // 001. Only the whole part of the item's total is compared.
        if (double(TruncDecimals(item.QuantidadeTotal(), 0)) != item.Lotes().SaldoTotal()) {
            throw EErroInventario(SysUtils::Format("Informe o lote de validade do item %.3d", {i + 1}));
        }
    }
}

void TInventario::Grava() {
    DovKeys::ComNovaChave([this] {
        // The id is requested inside the callback, so each run of it inserts under a newly
        // requested id. The insert does not depend on State.
        IdInventario = NextId(GetTableName(), "IdInventario", Empresa);
        DovTableRecord::Write(Builder(), Schema(), qkInsert, this);
    });
}

void TInventario::GravaItens() {
    for (int i = 0; i < FItens->Count(); ++i) {
        TItemInventario& item = *FItens->GetItem(i);
        // Set before item.Save, which takes the count's id and movement kind through this pointer.
        item.Inventario = this;
        auto movimento = TMovimentoProduto::Create(TipoMovimento);
        movimento->IdInventario = IdInventario;
        movimento->IdAlmox = IdAlmox;
        movimento->IdProduto = item.IdProduto;
        movimento->IdProdutoPrincipal = item.IdProdutoPrincipal;
        movimento->Descricao = item.Descricao;
        movimento->Qtde = item.Quantidade;
        movimento->QtdeEmbalagem = item.UnidadeMedida.Fator;
        movimento->PrVenda = item.VarejoPreco;
        movimento->Valor = item.VarejoPreco;
        movimento->Save();
        // The movement is saved first because its id links the item's batch movements to it.
        item.IdMovimento = movimento->GetIdMovimento();
        item.Save();
        // Published once the item's movement, serial numbers and batches are saved. Estado carries
        // the count's State, not the item's.
        auto evento = std::make_unique<TProdutoAtualizado>();
        evento->IdProduto = item.IdProduto;
        evento->Estado = State;
        EventBus().Publish(std::move(evento));
    }
}

// ---------------------------------------------------------------------------
// Scale labels

Currency EtiquetaValorTotal(std::string_view codBarras) {
    // Decoded so that positions count characters, not bytes.
    std::u32string codigo = Utf8::Decode(codBarras);
    // The size test keeps the unsigned subtraction from wrapping on codes shorter than two
    // characters.
    std::u32string meio = codigo.size() > 2 ? codigo.substr(1, codigo.size() - 2) : std::u32string();
    int tamanhoCodigo = Parametro(TParametroEnum::VdaTamanhoCodigoBalanca).AsInteger();
    // With a product code length of 5, "2000120012348" loses its ends to become "00012001234"; the
    // text from position 5 is "001234", which gives 12.34. A length outside the middle part yields
    // an empty text instead of an out-of-range substr.
    std::u32string valor =
        tamanhoCodigo >= 0 && size_t(tamanhoCodigo) < meio.size() ? meio.substr(size_t(tamanhoCodigo), 10) : U"";
    return Currency(SysUtils::StrToFloat(Utf8::Encode(valor)) / 100);
}

// The total is decoded first because the quantity and the resulting unit price are both derived
// from it.
void DecodificaEtiquetaBalanca(std::string_view codBarras, RValoresEtiqueta& valores, Currency precoUnitario) {
    valores.Total = EtiquetaValorTotal(codBarras);
    valores.Qtde = Divide(precoUnitario.ToDouble(), valores.Total.ToDouble());
    // A label of total 0 weighs nothing: the unit price stays as given.
    valores.Unitario = valores.Qtde != 0 ? Currency(valores.Total.ToDouble() / valores.Qtde) : precoUnitario;
}
