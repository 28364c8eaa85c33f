/*
 * Keeps a service order as a sale with an extra row in TOrdemServico. The sale part is left to
 * TPedidoVenda, and the overrides here add the service row, the serviced object and the situation.
 * The situation is stored by name and follows both the order's own operations and the sale's
 * status. Saving writes the sale before the service row, whereas loading reads the service row
 * first and gets the sale's id from it. Initialize has to run before a load, save or copy, as it
 * creates the object those use.
 */
#include "domain/orders/UOrdemServico.h"

#include "domain/finance/UCentroCusto.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/orders/UComissionado.h"
#include "domain/orders/UItemPedido.h"
#include "foundation/DovDatabaseEvents.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovLog.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <array>
#include <string_view>

using SysUtils::DateOf;
using SysUtils::TimeOf;

namespace UOrdemServico {

namespace {

// Nome is the text stored in the Situacao column, so changing one would leave existing rows
// unrecognised; Imagem is the number handed out for display.
struct TDadosSituacao {
    const char* Nome;
    int Imagem;
};

// A situation's number is its position in this table: entries must keep their order, in step with
// the so... constants.
constexpr std::array<TDadosSituacao, 6> Situacoes{{
    {"ABERTA", 0},
    {"EXECUTANDO", 1},
    {"ENCERRADA", 2},
    {"FINALIZADA", 0},
    {"REGISTRADA", 4},
    {"CANCELADA", 8},
}};

}  // namespace

// A number beyond the table gives an empty string.
std::string NomeSituacao(uint8_t situacao) {
    return situacao < Situacoes.size() ? std::string(Situacoes[situacao].Nome) : std::string();
}

// The text is upper-cased before the comparison, so "Aberta" is found at position 0. Text outside
// the table gives soDesconhecida, and CarregaOrdem then keeps the original wording.
uint8_t SituacaoDoNome(const std::string& nome) {
    const std::string maiusculo = SysUtils::AnsiUpperCase(nome);
    for (size_t i = 0; i < Situacoes.size(); ++i) {
        if (maiusculo == Situacoes[i].Nome) {
            return uint8_t(i);
        }
    }
    return soDesconhecida;
}

// Compares the text exactly as given. The fallback 0 is also the image of ABERTA and FINALIZADA,
// so it does not tell an unknown name apart.
int ImagemDoNome(const std::string& nome) {
    for (const TDadosSituacao& situacao : Situacoes) {
        if (nome == situacao.Nome) {
            return situacao.Imagem;
        }
    }
    return 0;
}

// Times are fractions of a day: 12:00 is 0.5 and passes unchanged, while midnight, 0, is raised to
// 0.0001.
double HoraPrevisao(TDateTime previsao) { return std::max(TimeOf(previsao).Value(), 0.0001); }

}  // namespace UOrdemServico

namespace {

using namespace UOrdemServico;

int inteiro(TParametroEnum parametro) { return Parametro(parametro).AsInteger(); }
// A date that is not set is stored as no date.
Variant data(TDateTime valor) { return valor.Value() == 0 ? Variant::Null() : Variant(DateOf(valor)); }

}  // namespace

TOrdemServico::~TOrdemServico() = default;

void TOrdemServico::Initialize() {
    TPedidoVenda::Initialize();
    FObjetoOS = TObjetoOS::Create();
    // The object, the payment condition and the nature of a new order come from system parameters,
    // so an order is usable before the user picks anything.
    FObjetoOS->Load(inteiro(TParametroEnum::OrdObjetoPadrao));
    DescricaoObjeto = FObjetoOS->Descricao;
    SetIdCondicao(inteiro(TParametroEnum::OrdCondicaoPadrao));
    SetIdNatureza(inteiro(TParametroEnum::OrdNaturezaPadrao));
    Situacao = soAberta;
    FSituacaoLida.clear();
    // The pending status leaves the situation set above as it is, and with no sale id yet nothing
    // is written to the database.
    SetStatus(spPendente);
    Entrada = 0;
    // An item merged into a line the order already has reaches the order
    // through the listeners, not through the list's own notification.
    ItemAdicionadoListeners.push_back([this](TItemPedido& item) { ItemAlterado(item); });
    // A removal reaches the order's user straight away: the save that
    // follows it works the totals out.
    Itens().OnItemRemovido = [this](int indice) {
        if (OnItemRemovido) {
            OnItemRemovido(*this, indice);
        }
    };
}

void TOrdemServico::AssignTo(TActiveRecord& dest) const {
    TPedidoVenda::AssignTo(dest);
    auto* outra = dynamic_cast<TOrdemServico*>(&dest);
    // A destination that is not a service order receives the sale's part only.
    if (outra == nullptr) {
        return;
    }
    // The copy carries the same order id, so saving it updates the existing service row instead of
    // inserting another.
    outra->IdOrdem = IdOrdem;
    outra->Defeito = Defeito;
    outra->Situacao = Situacao;
    outra->FSituacaoLida = FSituacaoLida;

    // The contents are copied into the object the destination already has; the two orders do not
    // share one.
    TObjetoOS& objeto = *outra->FObjetoOS;
    objeto.Assign(*FObjetoOS);
    // The client follows the serviced object, except when that is the default object from the
    // parameters, which leaves the destination's client alone.
    if (objeto.IdObjeto != inteiro(TParametroEnum::OrdObjetoPadrao)) {
        outra->SetCliente(objeto.GetCliente());
    }
    if (!objeto.Placa.empty()) {
        // The plate replaces the destination's additional information, while the asset number
        // below is appended to whatever is there, so the plate has to come first.
        outra->Inf_Adicionais = "Placa: " + objeto.Placa;
    }
    if (objeto.NumPatrimonio > 0) {
        outra->Inf_Adicionais += "\r\nNumero Patrimonio: " + std::to_string(objeto.NumPatrimonio);
    }

    outra->DescricaoObjeto = DescricaoObjeto;
    outra->LocalizacaoObj = LocalizacaoObj;
    outra->Prisma = Prisma;
    outra->IdResponsavel = IdResponsavel;
    outra->IdMecanico = IdMecanico;
    outra->Pertences = Pertences;
    outra->Entrada = Entrada;
    outra->KM = KM;
    outra->Lacre = Lacre;
    outra->Selo = Selo;
}

// A situation whose name was not recognised on loading is given back in its original wording, so
// saving the order does not erase it.
std::string TOrdemServico::nomeSituacao() const {
    return Situacao == soDesconhecida ? FSituacaoLida : NomeSituacao(Situacao);
}

void TOrdemServico::avisaAlteracao() {
    PostDatabaseEvent("REFRESH_ORDENS");
    PostDatabaseEvent("REFRESH_PRODUTOS");
}

// --- saving -----------------------------------------------------------------

bool TOrdemServico::Save() {
    // Checked before anything is written, so a wrong nature leaves both the sale and the service
    // row untouched.
    if (GetNaturezaOperacao()->TipoOperacao != tvOrdemServico) {
        throw DovException("Natureza da Ordem de Serviço configurada incorretamente nos parametros do sistema.");
    }
    // The sale's save leaves the order loaded: what to do with the service
    // row is decided by the state it had.
    const TRecordState estado = State;
    // Remembered for two uses: 0 means that a service row has to be inserted, and the value is put
    // back if the writing fails.
    const int32_t idOrdemAnterior = IdOrdem;
    // The sale goes first because the insert below stores its IdPedido.
    TPedidoVenda::Save();
    if (estado == rsInserting || estado == rsEditing) {
        const bool novo = idOrdemAnterior == 0;
        try {
            DovKeys::ComNovaChave(novo, [&] {
                TQueryBuilder& b = Builder();
                // The two branches differ in how company and order id are used: as fields of a new
                // row, or as the condition of an update. The user and the sale's id are given only
                // on insert, so an update leaves them alone. The fields after the branches are
                // common to both.
                if (novo) {
                    IdOrdem = NextId("TOrdemServico", "IdOrdem", Empresa);
                    b.Start(qkInsert, "TOrdemServico");
                    b.AddField("Empresa", Empresa);
                    b.AddField("IdOrdem", IdOrdem);
                    b.AddField("IdUsuario", UCentroCusto::IdUsuarioAtual());
                    b.AddField("IdPedido", IdPedido);
                } else {
                    b.Start(qkUpdate, "TOrdemServico");
                    b.AddWhere("Empresa", Empresa);
                    b.AddWhere("IdOrdem", IdOrdem);
                }
                b.AddField("IdObjeto", FObjetoOS->IdObjeto);
                b.AddField("Lacre", Lacre);
                b.AddField("Selo", Selo);
                b.AddField("LocalizacaoObj", LocalizacaoObj);
                b.AddField("Prisma", Prisma);
                b.AddField("IdResponsavel", IdResponsavel);
                b.AddField("IdMecanico", IdMecanico);
                b.AddField("DescricaoObjeto", DescricaoObjeto);
                b.AddField("Defeito", Defeito);
                b.AddField("Pertences", Pertences);
                b.AddField("Situacao", nomeSituacao());
                // Only the day goes into this column; the time of the forecast is written
                // separately by gravaHoraPrevisao.
                b.AddField("PrevisaoData", data(Previsao));
                b.AddField("Encerramento", data(Encerramento));
                b.AddField("Fechamento", data(Fechamento));
                b.AddField("Entrada", Entrada);
                b.Execute();
            });
            // This is an update by IdOrdem, so it must come after the row exists and the new id is
            // known.
            gravaHoraPrevisao();
        } catch (...) {
            // No row took the id: the next save inserts again.
            IdOrdem = idOrdemAnterior;
            throw;
        }
    } else if (estado == rsDeleting) {
        ExcluiPedido();
    }
    avisaAlteracao();
    return true;
}

void TOrdemServico::gravaHoraPrevisao() {
    // The builder writes times in whole seconds: the forecast's least time
    // (8.64 seconds) goes through a parameter of its own, which keeps the
    // milliseconds.
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("UPDATE TOrdemServico SET PrevisaoHora = :Hora WHERE Empresa = :Empresa AND IdOrdem = :IdOrdem");
    q.ParamByName("Hora").SetAsDateTime(TDateTime(HoraPrevisao(Previsao)));
    q.ParamByName("Empresa").SetAsInteger(Empresa);
    q.ParamByName("IdOrdem").SetAsInteger(IdOrdem);
    q.ExecSQL();
}

// The service row holds the sale's IdPedido, so it goes first and is never left pointing at a
// deleted sale.
void TOrdemServico::ExcluiPedido() {
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TOrdemServico");
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdOrdem", IdOrdem);
    b.Execute();
    TPedidoVenda::ExcluiPedido();
}

// KM is saved and read through the sale's own hooks, this one and CarregaCamposAdicionais, and not
// with the TOrdemServico fields; both must name the same column.
void TOrdemServico::AdicionaCamposGravacao(TQueryBuilder& builder) {
    TPedidoVenda::AdicionaCamposGravacao(builder);
    builder.AddField("KM", KM);
}

void TOrdemServico::CarregaCamposAdicionais(TMemDataSet& dataSet) {
    TPedidoVenda::CarregaCamposAdicionais(dataSet);
    KM = dataSet.FieldByName("KM").AsString();
}

// --- loading ----------------------------------------------------------------

void TOrdemServico::Load(int idPedido) {
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT IdOrdem FROM TOrdemServico WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("IdPedido").SetAsInteger(idPedido);
    // A sale without a service row gives 0, which goes on to CarregaOrdem and normally ends there
    // in ERecordNotFound.
    const int32_t idOrdem = OpenDataSet(q) ? q.FieldByName("IdOrdem").AsInteger() : 0;
    // CarregaOrdem uses the same query object, so the id is copied out and the query closed first.
    q.Close();
    CarregaOrdem(idOrdem);
}

// The left join brings the client's name from the sale and still returns the service row when the
// sale's row is missing. An order that is not found raises before any field is changed.
void TOrdemServico::CarregaOrdem(int32_t idOrdem) {
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(
        "SELECT os.*, p.ClienteNome AS Pedido_ClienteNome FROM TOrdemServico os "
        "LEFT JOIN TVdaPedido p ON p.Empresa = os.Empresa AND p.IdPedido = os.IdPedido "
        "WHERE os.Empresa = :Empresa AND os.IdOrdem = :IdOrdem");
    q.ParamByName("Empresa").SetAsInteger(Empresa);
    q.ParamByName("IdOrdem").SetAsInteger(idOrdem);
    if (!OpenDataSet(q)) {
        q.Close();
        throw ERecordNotFound(SysUtils::Format("Ordem de Serviço %d não foi encontrada!", {idOrdem}));
    }
    const std::string situacao = q.FieldByName("Situacao").AsString();
    IdOrdem = q.FieldByName("IdOrdem").AsInteger();
    Prisma = q.FieldByName("Prisma").AsInteger();
    IdResponsavel = q.FieldByName("IdResponsavel").AsInteger();
    IdMecanico = q.FieldByName("IdMecanico").AsInteger();
    ClienteNome = q.FieldByName("Pedido_ClienteNome").AsString();
    DescricaoObjeto = q.FieldByName("DescricaoObjeto").AsString();
    Defeito = q.FieldByName("Defeito").AsString();
    Pertences = q.FieldByName("Pertences").AsString();
    Situacao = SituacaoDoNome(situacao);
    // Holds text only while the situation is unknown; for a recognised one it stays empty.
    FSituacaoLida = Situacao == soDesconhecida ? situacao : std::string();
    Imagem = ImagemDoNome(situacao);
    // Joins two columns into one moment: day 45000 and time 0.5 give 45000.5. DateOf and TimeOf
    // drop whatever the other half of each column may hold.
    Previsao = TDateTime(DateOf(q.FieldByName("PrevisaoData").AsDateTime()).Value() +
                         TimeOf(q.FieldByName("PrevisaoHora").AsDateTime()).Value());
    Encerramento = q.FieldByName("Encerramento").AsDateTime();
    LocalizacaoObj = q.FieldByName("LocalizacaoObj").AsString();
    Entrada = q.FieldByName("Entrada").AsFloat();
    Lacre = q.FieldByName("Lacre").AsString();
    Selo = q.FieldByName("Selo").AsString();
    // Both ids are read while the dataset is open, as the loads that need them run after it is
    // closed.
    const int32_t idObjeto = q.FieldByName("IdObjeto").AsInteger();
    const int32_t idPedido = q.FieldByName("IdPedido").AsInteger();
    q.Close();
    FObjetoOS->Load(idObjeto);
    // The qualified call matters: this class's own Load would look the order up and come back here
    // without end.
    TPedidoVenda::Load(idPedido);
}

TActiveRecord& TOrdemServico::Refresh() {
    TPedidoVenda::Refresh();
    // Without its id the order is read again with the rest.
    IdPedido = 0;
    CarregaOrdem(IdOrdem);
    return *this;
}

TPrimaryKey TOrdemServico::GetPrimaryKey() const { return MakePrimaryKey({"Empresa", Empresa, "IdOrdem", IdOrdem}); }

std::string TOrdemServico::ToString() const { return "Ordem de Serviço Nº " + std::to_string(IdOrdem); }

// --- situations -------------------------------------------------------------

void TOrdemServico::AtualizaSituacao(uint8_t situacao) {
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TOrdemServico");
    b.AddField("Situacao", NomeSituacao(situacao));
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdOrdem", IdOrdem);
    b.Execute();
    Situacao = situacao;
    FSituacaoLida.clear();
}

void TOrdemServico::gravaSituacaoDoPedido(bool zeraEntrada) {
    // A new order has no service row yet.
    if (IdPedido == 0) {
        return;
    }
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TOrdemServico");
    // Goes through nomeSituacao and not the table alone, so that an unrecognised situation is
    // written back with its own text.
    b.AddField("Situacao", nomeSituacao());
    if (zeraEntrada) {
        b.AddField("Entrada", 0.0);
    }
    b.AddWhere("Empresa", Empresa);
    // Found by the sale's id, since the callers react to changes in the sale. If the service row
    // does not exist yet, the update matches nothing.
    b.AddWhere("IdPedido", IdPedido);
    b.Execute();
}

// Three sale statuses impose a situation on the order; any other leaves it unchanged, but the
// current one is still written.
void TOrdemServico::SetStatus(uint8_t status) {
    TPedidoVenda::SetStatus(status);
    switch (status) {
        case spAguardandoRegistro:
            Situacao = soFinalizada;
            break;
        case spRegistrada:
            Situacao = soRegistrada;
            break;
        case spCancelada:
            Situacao = soCancelada;
            break;
        default:
            break;
    }
    gravaSituacaoDoPedido(false);
}

// Reopening takes an order that is closed or finalised, puts it back to executing and returns its
// sale to pending.
void TOrdemServico::ValidaAbertura() {
    if (Situacao != soEncerrada && Situacao != soFinalizada) {
        throw DovException("Não foi possível reabrir !!!\r\nMotivo: Ordem de serviço não está encerrada.");
    }
    AtualizaSituacao(soExecutando);
    GravaStatus(spPendente);
    avisaAlteracao();
}

void TOrdemServico::Cancela(const std::string& motivo) {
    if (Situacao == soRegistrada) {
        throw DovException("Não foi possível cancelar !!!\r\nMotivo: Ordem de serviço registrada.");
    }
    LogInfo("Cancelando Ordem de Serviço\r\nAguarde...");
    // The sale is cancelled first; if that raises, AtualizaSituacao is not reached.
    TPedidoVenda::Cancela(motivo);
    AtualizaSituacao(soCancelada);
}

void TOrdemServico::AnulaCancelamento() {
    if (Situacao != soCancelada) {
        throw DovException(
            "Não foi possível anular o cancelamento !!!\r\nMotivo: Ordem de serviço não esta cancelada.");
    }
    LogInfo("Anulando o Cancelamento da Ordem de Serviço\r\nAguarde...");
    TPedidoVenda::AnulaCancelamento();
    // Counted in the stock movement table and not in the list in memory: an order with at least
    // one stored item returns to executing, one with none returns to open.
    const bool temItens =
        SelectValueParams("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE Empresa = ? AND IdPedido = ?",
                          {Empresa, IdPedido})
            .AsInteger() > 0;
    AtualizaSituacao(temItens ? soExecutando : soAberta);
    Save();
}

void TOrdemServico::CancelaRegistro() {
    TPedidoVenda::CancelaRegistro();
    LogInfo("Mudando status da ordem de servico...");
    // The parameter decides whether undoing the registration also cancels the order or leaves it
    // closed, from where ValidaAbertura accepts it for reopening.
    Situacao = Parametro(TParametroEnum::VdaCancelaPedidoAutomatico).AsBoolean() ? soCancelada : soEncerrada;
    FSituacaoLida.clear();
    // The down payment is cleared in memory here and in the row by the true passed below, so the
    // two stay equal.
    Entrada = 0;
    gravaSituacaoDoPedido(true);
}

// --- items and seller -------------------------------------------------------

void TOrdemServico::AdicionaItem(std::unique_ptr<TItemPedido> item) {
    // The item's ownership passes to the sale here, so the local pointer is empty afterwards.
    TPedidoVenda::AdicionaItem(std::move(item));
    // Adding an item moves the order to executing, whatever its situation was.
    AtualizaSituacao(soExecutando);
    avisaAlteracao();
}

void TOrdemServico::ItemAlterado(TItemPedido& item) {
    TPedidoVenda::ItemAlterado(item);
    // The order's save writes every item, the changed one with them.
    Save();
}

void TOrdemServico::RemoveItem(TItemPedido& item) {
    // The item is used before it leaves the list, as the reference may not outlive its removal.
    item.Exclui();
    TPedidoVenda::RemoveItem(item);
    Save();
}

void TOrdemServico::SetIdComissionado(int32_t idComissionado) {
    // Set before the getter runs, so that the getter works with the new seller's id.
    IdComissionado = idComissionado;
    GetComissionado();
}
