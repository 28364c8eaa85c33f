/*
 * Prices, loads and saves rental contracts with their items. The dates give the number of days,
 * the days give the period, and the period with the billing kind gives each item's daily price;
 * the item totals are then summed into the contract. Items are read on first use and held by the
 * contract, which numbers them and hands them its id when it is saved. Changing dates, items or
 * billing kind changes no stored total by itself: CalculaItens has to run before Save for the new
 * prices to be written.
 */
#include "domain/orders/ULocacao.h"

#include "domain/finance/UCentroCusto.h"
#include "domain/finance/ULocacaoPrecos.h"
#include "domain/finance/UVeiculo.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovDatabaseEvents.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovLog.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <cmath>

namespace ULocacao {

// The limits are tested in ascending order, so each test needs only its upper bound: 8 fails the
// first two and stops at "< 10", giving 2. Zero and negative counts fall into period 0.
uint8_t PeriodoDaLocacao(int qtdeDiarias) {
    if (qtdeDiarias < 3) {
        return 0;
    }
    if (qtdeDiarias < 7) {
        return 1;
    }
    if (qtdeDiarias < 10) {
        return 2;
    }
    if (qtdeDiarias < 15) {
        return 3;
    }
    if (qtdeDiarias < 30) {
        return 4;
    }
    return 5;
}

// The stored price is for the whole period, not for a day: with 700 for period 2, whose length is
// 7 days, the result is 100 a day.
double ValorDiariaDoPeriodo(const TPrecosLocacao& precos, uint8_t periodo, uint8_t tipoFaturamento) {
    const TPrecoLocacao* preco = precos.Localiza(periodo);
    if (preco == nullptr) {
        return 0;
    }
    double valor = 0;
    switch (tipoFaturamento) {
        case FaturamentoAntecipado:
            valor = preco->Antecipado;
            break;
        case FaturamentoDevolucao:
            valor = preco->Devolucao;
            break;
        case FaturamentoProRata:
            valor = preco->ProRata;
            break;
        default:
            // An unknown billing kind leaves here, before the division.
            return 0;
    }
    return valor / ULocacaoPrecos::DiasDoPeriodo(periodo);
}

}  // namespace ULocacao

namespace {

constexpr const char* EventoLocacaoAtualizada = "EVT_LOCACAO_ATUALIZADA";

template <class T>
TColumn<T> colEmpresa() {
    return ColFn<T>("Empresa", [](T&) { return CodigoEmpresaAtual(); }, uint32_t{Key});
}

// The item's columns but the vehicle's.
const TRecordSchema<TItemLocacao>& schemaSemVeiculo() {
    // The columns common to all items live here alone; TItemLocacao::Schema copies this list and
    // extends it, so a column added here reaches both forms of the row.
    static const TRecordSchema<TItemLocacao> schema{
        "TLocLocacaoItem",
        {
            colEmpresa<TItemLocacao>(),
            Col("IdLocacao", &TItemLocacao::IdLocacao, Key),
            Col("Item", &TItemLocacao::Item, Key),
            Col("IdCentroCusto", &TItemLocacao::IdCentroCusto),
            Col("QtdeLocada", &TItemLocacao::QtdeLocada),
            Col("QtdeDiarias", &TItemLocacao::QtdeDiarias),
            Col("ValorDiaria", &TItemLocacao::ValorDiaria),
            Col("TotalBruto", &TItemLocacao::TotalBruto),
            Col("Desconto", &TItemLocacao::Desconto),
            Col("TotalLiquido", &TItemLocacao::TotalLiquido),
            Col("Informacoes", &TItemLocacao::Informacoes),
            Col("QtdeEntregue", &TItemLocacao::QtdeEntregue, ReadOnly),
            Col("QtdeDevolvida", &TItemLocacao::QtdeDevolvida, ReadOnly),
        },
        TWriteOptions{.Form = TWriteForm::Insert}};
    return schema;
}

}  // namespace

// ---------------------------------------------------------------------------
// TItemLocacao

TItemLocacao::~TItemLocacao() = default;

const TRecordSchema<TItemLocacao>& TItemLocacao::Schema() {
    static const TRecordSchema<TItemLocacao> schema = [] {
        TRecordSchema<TItemLocacao> s = schemaSemVeiculo();
        using D = TDetalheVeiculo;
        // Pairs with a member of TDetalheVeiculo in each column below, so that the value is
        // reached through the item's Detalhe.
        constexpr auto d = &TItemLocacao::Detalhe;
        for (TColumn<TItemLocacao> c : {
                 Col("KMRevisao", d, &D::KMRevisao),
                 Col("KMEntrega", d, &D::KMEntrega),
                 Col("KMMensal", d, &D::KMMensal),
                 Col("dtEntrega", d, &D::dtEntrega),
                 Col("dtDevolucao", d, &D::dtDevolucao),
                 Col("EhSegurado", d, &D::EhSegurado),
                 Col("TemCarroReserva", d, &D::TemCarroReserva),
                 Col("CobreVidros", d, &D::CobreVidros),
                 Col("CobreLucroCessante", d, &D::CobreLucroCessante),
                 Col("ValorParabrisa", d, &D::ValorParabrisa),
                 Col("ValorFranquia", d, &D::ValorFranquia),
                 Col("ValorTaxaReembolso", d, &D::ValorTaxaReembolso),
             }) {
            s.Columns.push_back(c);
        }
        return s;
    }();
    return schema;
}

void TItemLocacao::Initialize() {
    QtdeLocada = 1;
    Detalhe = TDetalheVeiculo{};
}

void TItemLocacao::Recalcula() {
    // With 10 days at 50 for 2 units the gross is 1000, and a discount of 100 leaves 900. The
    // discount is an amount, not a percentage, and is taken once per item, not per unit.
    TotalBruto = QtdeDiarias * ValorDiaria * QtdeLocada;
    TotalLiquido = TotalBruto - Desconto;
}

bool TItemLocacao::Save() {
    bool valido = TActiveRecord::Save();
    // Type 1 is the asset type treated as a vehicle, here and in GetDescricao. For other types the
    // contents of Detalhe are left out of the row.
    const bool veiculo = GetPatrimonio().Tipo == 1;
    DovTableRecord::Write(Builder(), veiculo ? Schema() : schemaSemVeiculo(), qkInsert, this);
    ReleaseQuery();
    return valido;
}

TPatrimonio& TItemLocacao::GetPatrimonio() {
    if (!FPatrimonio) {
        FPatrimonio = TPatrimonio::Create();
    }
    // Comparing ids makes the loaded asset follow IdCentroCusto: assigning another id is enough
    // for the next call to load the new asset into the same object. References returned earlier
    // then show the new asset.
    if (FPatrimonio->IdPatrimonio != IdCentroCusto) {
        FPatrimonio->Load(IdCentroCusto);
    }
    return *FPatrimonio;
}

std::string TItemLocacao::GetDescricao() {
    TPatrimonio& patrimonio = GetPatrimonio();
    if (patrimonio.Tipo != 1) {
        return patrimonio.Descricao;
    }
    UVeiculo::TVeiculo& veiculo = patrimonio.GetVeiculo();
    std::vector<std::string> linhas;
    auto linha = [&linhas](const char* rotulo, const std::string& valor) {
        // Trimming serves only the test; a value that is not blank is added as it stands, spaces
        // included.
        if (!SysUtils::Trim(valor).empty()) {
            linhas.push_back(rotulo + valor);
        }
    };
    TVeiculoModelo& modelo = veiculo.GetModelo();
    linha("Montadora: ", modelo.GetMontadora().Descricao);
    linha("Modelo...: ", modelo.Descricao);
    linha("Placa....: ", UVeiculo::FormataPlaca(veiculo.Placa));
    linha("Mod/Fab..: ", UVeiculo::FormataAnos(veiculo.AnoModelo, veiculo.AnoFabricacao));
    linha("Cor......: ", veiculo.Cor);
    linha("Ult KM...: ", std::to_string(veiculo.Ultimo_Km));
    return JoinList(linhas, "\r\n");
}

// ---------------------------------------------------------------------------
// TLocacao

TLocacao::~TLocacao() = default;

// QtdeDiarias and Forma are bound to methods instead of fields, so the row gets values worked out
// from the dates at the moment of writing. IdUsuario is insert-only, so later updates keep the
// user who created the contract.
const TRecordSchema<TLocacao>& TLocacao::Schema() {
    static const TRecordSchema<TLocacao> schema{
        "TLocLocacao",
        {
            colEmpresa<TLocacao>(),
            Col("IdLocacao", &TLocacao::IdLocacao, Key),
            ColFn<TLocacao>("IdUsuario", [](TLocacao&) { return UCentroCusto::IdUsuarioAtual(); },
                            uint32_t{InsertOnly}),
            Col("IdLocatario", &TLocacao::IdLocatario),
            Col("dt_Inicio", &TLocacao::dt_Inicio),
            Col("dt_Termino", &TLocacao::dt_Termino),
            Col("QtdeDiarias", &TLocacao::QtdeDiarias),
            Col("ValorDiaria", &TLocacao::ValorDiaria),
            Col("TotalBruto", &TLocacao::TotalBruto),
            Col("DespesaLevar", &TLocacao::DespesaLevar),
            Col("DespesaBuscar", &TLocacao::DespesaBuscar),
            Col("Acessorios", &TLocacao::Acessorios),
            Col("ValorAdicional", &TLocacao::ValorAdicional),
            Col("Desconto", &TLocacao::Desconto),
            Col("TotalLiquido", &TLocacao::TotalLiquido),
            Col("Dia_Do_Pgto", &TLocacao::Dia_Do_Pgto),
            Col("Forma", &TLocacao::Forma),
            Col("TipoLocacao", &TLocacao::TipoLocacao),
            Col("TipoFaturamento", &TLocacao::TipoFaturamento),
            Col("Situacao", &TLocacao::Situacao),
            Col("IdCondutor", &TLocacao::IdCondutor),
            Col("dt_UltFaturamento", &TLocacao::dt_UltFaturamento, ReadOnly),
        }};
    return schema;
}

void TLocacao::Initialize() { TipoFaturamento = ULocacao::FaturamentoAntecipado; }

int TLocacao::QtdeDiarias() const {
    // Dates are counted in days with the time as a fraction. From the 10th to the 12th the
    // difference is 2, giving 3 days; a difference of 2.9 also gives 3, since the fraction is cut
    // before the 1 is added. Swapped dates give the same count, and equal dates give 1.
    return int(std::trunc(std::fabs(dt_Termino.Value() - dt_Inicio.Value()))) + 1;
}

uint8_t TLocacao::Periodo() const { return ULocacao::PeriodoDaLocacao(QtdeDiarias()); }

int TLocacao::Forma() const { return ULocacaoPrecos::DiasDoPeriodo(Periodo()); }

void TLocacao::Load(int id) {
    TActiveRecord::Load(id);
    // The values follow the order of the schema's key columns: the company first, then the
    // contract.
    LoadByKey({CodigoEmpresaAtual(), id});
    ReleaseQuery();
}

void TLocacao::CarregaDoPedido(int idPedido) {
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText("SELECT * FROM TVdaPedidoLocacao WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdPedido").SetAsInteger(idPedido);
    q->Open();
    // Without a row the fields keep the values they had.
    if (!q->Eof()) {
        LoadFromDataSet(q->DataSet());
    }
}

std::vector<std::unique_ptr<TItemLocacao>>& TLocacao::GetItens() {
    if (!FItens) {
        // The empty list must exist before CarregaItens runs: that method appends through
        // AdicionaItem, which calls GetItens again and would start another load, without end, if
        // FItens were still null.
        FItens = std::make_unique<std::vector<std::unique_ptr<TItemLocacao>>>();
        CarregaItens();
    }
    return *FItens;
}

// Takes ownership of the item. The number counts items marked Excluido as well, so it is
// provisional: Save numbers the remaining ones again.
TItemLocacao& TLocacao::AdicionaItem(std::unique_ptr<TItemLocacao> item) {
    auto& itens = GetItens();
    item->Item = int(itens.size()) + 1;
    itens.push_back(std::move(item));
    return *itens.back();
}

void TLocacao::CarregaItens() {
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText("SELECT * FROM TLocLocacaoItem WHERE Empresa = :Empresa AND IdLocacao = :IdLocacao");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdLocacao").SetAsInteger(IdLocacao);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto item = TItemLocacao::Create();
        item->LoadFromDataSet(q->DataSet());
        AdicionaItem(std::move(item));
    }
}

// For 8 days the period is 2, so a period price of 700 gives 100 a day, and one unit is charged 8
// x 100 = 800. The period sets only the daily rate; the days charged are the contract's own.
void TLocacao::CalculaItens() {
    const int dias = QtdeDiarias();
    const uint8_t periodo = Periodo();
    for (auto& item : GetItens()) {
        item->QtdeDiarias = dias;
        item->ValorDiaria = ULocacao::ValorDiariaDoPeriodo(item->GetPatrimonio().GetPrecos(), periodo, TipoFaturamento);
        // Needs the days and the daily price set just above.
        item->Recalcula();
    }
    Totaliza();
}

// Sums what the items already hold without recalculating them, so an item changed by hand needs
// its Recalcula first.
void TLocacao::Totaliza() {
    TotalBruto = 0;
    Desconto = 0;
    for (const auto& item : GetItens()) {
        if (item->Excluido) {
            continue;
        }
        TotalBruto += item->TotalBruto;
        Desconto += item->Desconto;
    }
    const int dias = QtdeDiarias();
    // The contract's daily price is an average over its items: gross totals of 1000 and 500 over
    // 10 days give 150.
    ValorDiaria = dias > 0 ? TotalBruto / dias : 0;
    // Starts from the gross total and subtracts the summed item discounts. Adding the items' net
    // totals instead would take each discount twice.
    TotalLiquido = TotalBruto + DespesaLevar + DespesaBuscar + Acessorios + ValorAdicional - Desconto;
}

bool TLocacao::Save() {
    // Deleting keeps the contract's row and its items; only the situation column changes.
    if (State == rsDeleting) {
        LogInfo("Cancelando Contrato de Locação");
        TQueryBuilder& b = Builder();
        b.Start(qkUpdate, "TLocLocacao");
        b.AddField("Situacao", ULocacao::SituacaoCancelada);
        b.AddWhere("Empresa", CodigoEmpresaAtual());
        b.AddWhere("IdLocacao", IdLocacao);
        b.Execute();
        ReleaseQuery();
        Situacao = ULocacao::SituacaoCancelada;
    } else if (State == rsInserting || State == rsEditing) {
        // The items as they stand, before the old rows go.
        auto& itens = GetItens();
        LogInfo("Excluindo itens da Locação");
        // A contract being inserted has no item rows of its own to remove.
        if (State == rsEditing) {
            TQueryBuilder& b = Builder();
            b.Start(qkDelete, "TLocLocacaoItem");
            b.AddWhere("Empresa", CodigoEmpresaAtual());
            b.AddWhere("IdLocacao", IdLocacao);
            b.Execute();
        }
        LogInfo("Gravando dados da Locação");
        if (State == rsInserting) {
            // The id is taken in the same block as the insert that uses it, so any repeat of the
            // block takes a fresh id.
            DovKeys::ComNovaChave([this] {
                IdLocacao = NextId("TLocLocacao", "IdLocacao", CodigoEmpresaAtual());
                DovTableRecord::Write(Builder(), Schema(), qkInsert, this);
            });
        } else {
            DovTableRecord::Write(Builder(), Schema(), qkUpdate, this);
        }
        LogInfo("Gravando dados dos objetos da Locação");
        // The contract's row is already written here, so IdLocacao is final and can be handed to
        // the items. Of three items with the second marked Excluido, the first and third are
        // stored as 1 and 2.
        int numero = 0;
        for (auto& item : itens) {
            if (item->Excluido) {
                continue;
            }
            item->Item = ++numero;
            item->IdLocacao = IdLocacao;
            item->Save();
        }
        ReleaseQuery();
        // A further Save of the same object now updates the row instead of inserting a second
        // contract.
        State = rsEditing;
    }
    PostDatabaseEvent(EventoLocacaoAtualizada, Connection());
    return true;
}
