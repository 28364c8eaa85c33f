/*
 * Maintains payment terms together with their instalment rules, which live in a table of their
 * own. Tipo decides which rule columns are used, and whether there are rules at all:
 * schemaDasParcelas makes that choice for both reading and writing. Save writes the terms first,
 * then replaces the rules, then publishes an event. Other records in memory that hold the same
 * terms receive it in Handle and copy the new state, so loaded copies do not go stale.
 */
#include "domain/orders/UCondicaoPagto.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovMath.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <array>
#include <cmath>

namespace {

// The position is the value of Tipo: 0 gives AVISTA and 4 gives SEMANAL. The order must therefore
// not change, and a new kind goes at the end.
constexpr std::array<std::string_view, 5> NomesTipo{"AVISTA", "MENSAL", "PARCELADO", "PERIODICO", "SEMANAL"};

// One rule as its row holds it: the terms' id beside it.
struct TLinhaParcela {
    int32_t IdCondicao = 0;
    TCondicaoParcela Regra;
};

// Listed offsets keep the day and share of each instalment.
const TTableSchema& schemaPorDias() {
    using L = TLinhaParcela;
    static const TRecordSchema<L> schema{"TVdaCondicaoParcela",
                                         {Col("IdCondicao", &L::IdCondicao, Key),
                                          Col("Parcela", &L::Regra, &TCondicaoParcela::Parcela, Key),
                                          Col("Dia", &L::Regra, &TCondicaoParcela::Dia),
                                          Col("Rateio", &L::Regra, &TCondicaoParcela::Rateio)}};
    return schema;
}

// Day-of-month windows keep the window and the due day.
const TTableSchema& schemaPorPeriodo() {
    using L = TLinhaParcela;
    static const TRecordSchema<L> schema{"TVdaCondicaoParcela",
                                         {Col("IdCondicao", &L::IdCondicao, Key),
                                          Col("Parcela", &L::Regra, &TCondicaoParcela::Parcela, Key),
                                          Col("DoDia", &L::Regra, &TCondicaoParcela::DoDia),
                                          Col("AoDia", &L::Regra, &TCondicaoParcela::AoDia),
                                          Col("VctoDia", &L::Regra, &TCondicaoParcela::VctoDia)}};
    return schema;
}

// Null means that the kind has no instalment rows. Both callers test for it, and a new kind with
// rules must be added here to be read and written.
const TTableSchema* schemaDasParcelas(uint8_t tipo) {
    if (tipo == tcParcelado) {
        return &schemaPorDias();
    }
    if (tipo == tcPeriodico) {
        return &schemaPorPeriodo();
    }
    return nullptr;
}

std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

std::string textoAtualizacao(const TMemDataSet& dataSet) {
    auto& ds = const_cast<TMemDataSet&>(dataSet);
    std::string texto;
    // Either column may be absent from the data set. With no time but a user ANA the text is a
    // space followed by ANA.
    if (TField* quando = ds.FindField("UPDATED_AT"); quando != nullptr && !quando->IsNull()) {
        texto = quando->AsString();
    }
    if (TField* quem = ds.FindField("USUARIO"); quem != nullptr) {
        texto += " " + quem->AsString();
    }
    return texto;
}

}  // namespace

const TTableSchema& TCondicaoPagto::SchemaParcelasPorDias() { return schemaPorDias(); }
const TTableSchema& TCondicaoPagto::SchemaParcelasPorPeriodo() { return schemaPorPeriodo(); }

std::string_view NomeTipoCondicao(int tipo) {
    // A number outside the list gives an empty text and no error; the TipoForma column is then
    // written empty.
    if (tipo < 0 || tipo >= int(NomesTipo.size())) {
        return {};
    }
    return NomesTipo[size_t(tipo)];
}

const TRecordSchema<TCondicaoPagto>& TCondicaoPagto::Schema() {
    using C = TCondicaoPagto;
    // TipoForma is worked out from Tipo whenever the row is written, so the two columns agree
    // without a field to maintain.
    static const TRecordSchema<C> schema{
        "TVdaCondicao",
        {Col("IdCondicao", &C::IdCondicao, Key),
         Col("Descricao", &C::Descricao),
         Col("Ajuste", &C::Ajuste),
         Col("sistema_price", &C::sistema_price),
         Col("DescontoMaximo", &C::DescontoMaximo),
         Col("QtdeParcela", &C::QtdeParcela),
         Col("Com_Entrada", &C::Com_Entrada),
         Col("EntradaMinima", &C::EntradaMinima),
         Col("Boleto", &C::Boleto),
         Col("Ativa", &C::Ativa),
         Col("Tipo", &C::Tipo),
         ColFn<C>("TipoForma", [](C& c) { return std::string(NomeTipoCondicao(c.Tipo)); }),
         Col("Finalizadoras", &C::Finalizadoras),
         Col("FormaPrincipal", &C::FormaPrincipal, [](TFormaPagamento f) { return FormaPagamentoParaTexto(f); },
             [](const std::string& texto) { return FormaPagamentoDeTexto(texto); }),
         Col("DataEspecifica", &C::DataEspecifica),
         Col("DataPartida", &C::DataPartida),
         Col("DiaSemana", &C::DiaSemana),
         // The acting user is written; the row's USUARIO is read back
         // with UPDATED_AT into Atualizacao.
         ColFn<C>("Usuario", [](C&) { return nomeUsuarioAtual(); })}};
    return schema;
}

// The bus knows this record by its address. Left subscribed, it would go on delivering events to
// an object that no longer exists.
TCondicaoPagto::~TCondicaoPagto() { EventBus().Unsubscribe(this); }

void TCondicaoPagto::Initialize() {
    inherited::Initialize();
    Ativa = true;
    Boleto = false;
    DiaSemana = 0;
    QtdeParcela = 0;
    EventBus().Subscribe(this, {TCondicaoPagtoAtualizada::ClassInfo()});
}

std::unique_ptr<TCondicaoPagto> TCondicaoPagto::Localiza(int32_t idCondicao) {
    auto condicao = Create();
    try {
        // Id 0 does not give null here: Load clears the record and returns, so the caller receives
        // blank terms ready to be inserted.
        condicao->Load(idCondicao);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return condicao;
}

void TCondicaoPagto::Load(int idCondicao) {
    if (idCondicao == 0) {
        Limpa();
        return;
    }
    // Terms already held are not read again, so unsaved changes in memory survive a repeated Load.
    if (idCondicao == IdCondicao) {
        return;
    }
    if (!LoadByKey({Variant(idCondicao)})) {
        throw ERecordNotFound(
            SysUtils::Format("Condição de pagamento para o código (%d) não foi encontrada", {idCondicao}));
    }
    State = rsEditing;
}

void TCondicaoPagto::LoadFromDataSet(TMemDataSet& dataSet) {
    // The inherited call comes first because it fills Tipo, which selects the branch below, and
    // IdCondicao, by which the rules are looked up.
    inherited::LoadFromDataSet(dataSet);
    Atualizacao = textoAtualizacao(dataSet);
    if (Tipo == tcAVista) {
        // Cash terms have no instalments, so the count becomes 0 whatever the row says.
        QtdeParcela = 0;
        Parcelas.clear();
    } else {
        CarregaParcelas();
    }
}

void TCondicaoPagto::CarregaParcelas() {
    // Emptied before the kind is examined, so that terms of a kind without rules do not keep those
    // of the terms held earlier.
    Parcelas.clear();
    const TTableSchema* schema = schemaDasParcelas(Tipo);
    if (schema == nullptr) {
        return;
    }
    // A query of its own: the terms' row may still be the record's.
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText("SELECT * FROM TVdaCondicaoParcela WHERE IdCondicao = :IdCondicao ORDER BY Parcela");
    q->ParamByName("IdCondicao").SetAsInteger(IdCondicao);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        TLinhaParcela linha;
        // Only the columns of the chosen schema are filled: a day-of-month rule gets its window
        // and due day, while its Dia and Rateio stay as a new rule has them.
        DovTableRecord::LoadColumns(*schema, q->DataSet(), &linha);
        Parcelas.push_back(linha.Regra);
    }
}

void TCondicaoPagto::Limpa() {
    IdCondicao = 0;
    Descricao.clear();
    Ativa = true;
    Tipo = tcAVista;
    FormaPrincipal = fpDinheiro;
    Finalizadoras = 0;
    Ajuste = 0;
    sistema_price = false;
    DescontoMaximo = 0;
    QtdeParcela = 1;
    Com_Entrada = false;
    EntradaMinima = 0;
    Boleto = false;
    DataEspecifica = 0;
    DataPartida = 0;
    DiaSemana = 2;
    Atualizacao.clear();
    Parcelas.clear();
    // The cleared record counts as new, so the next Save draws an id and inserts.
    State = rsInserting;
}

// Terms are keyed by IdCondicao alone, without a company, so the numbering is shared; the 0 stands
// where TComissionado passes its company.
void TCondicaoPagto::AssignNewKey() { IdCondicao = NextId("TVdaCondicao", "IdCondicao", 0); }

bool TCondicaoPagto::Save() {
    if (State == rsDeleting) {
        // The rules go before the terms they belong to, so that no rule is left pointing to a
        // deleted row.
        excluiParcelas();
        const bool excluiu = inherited::Save();
        // The loaded copies learn of the deletion as they learn of a save.
        publicaAtualizacao();
        return excluiu;
    }
    // A new id is the highest plus one: taken meanwhile by another writer,
    // it is drawn once more.
    bool valido = DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
    // State changes only now because the call above uses it to tell whether a new key may be drawn
    // again.
    if (State == rsInserting) {
        State = rsEditing;
    }
    // The rules carry IdCondicao, which new terms have only after the save above. If the rules are
    // refused, the exception leaves before the event is published and the other copies keep what
    // they had.
    gravaParcelas();
    publicaAtualizacao();
    return valido;
}

void TCondicaoPagto::publicaAtualizacao() {
    auto evento = std::make_unique<TCondicaoPagtoAtualizada>();
    // The event points to this record and holds no copy, so a handler must read it while the
    // record still exists.
    evento->Condicao = this;
    EventBus().Publish(std::move(evento));
}

void TCondicaoPagto::excluiParcelas() {
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TVdaCondicaoParcela");
    b.AddWhere("IdCondicao", IdCondicao);
    b.Execute();
}

void TCondicaoPagto::gravaParcelas() {
    // The stored rules are replaced as a whole. Instalments taken off the list disappear this way,
    // and so do the rows left by a former Tipo, even when the new kind writes none.
    excluiParcelas();
    const TTableSchema* schema = schemaDasParcelas(Tipo);
    if (schema == nullptr) {
        return;
    }
    double totalRateio = 0;
    for (const TCondicaoParcela& regra : Parcelas) {
        TLinhaParcela linha{IdCondicao, regra};
        DovTableRecord::Write(Builder(), *schema, qkInsert, &linha);
        // Shares are added as rounded to two decimals: 33.33 + 33.33 + 33.34 makes 100 and passes,
        // while three times 33.33 makes 99.99 and is refused.
        totalRateio += RoundDecimals(regra.Rateio, 2);
    }
    // Only the rules of this kind carry shares, so the count and the total are not checked for the
    // others.
    if (Tipo != tcParcelado) {
        return;
    }
    // Checked after the rules were written: the caller's transaction
    // decides what stays.
    if (int(Parcelas.size()) != QtdeParcela) {
        throw ECondicaoPagtoInvalida("A quantidade de parcelas não confere com o total informado.");
    }
    // The sum is rounded again before the comparison because adding doubles can leave a tiny
    // remainder, and the test asks for exactly 100.
    if (RoundDecimals(totalRateio, 2) != 100) {
        throw ECondicaoPagtoInvalida("Total de rateio não confere em 100% !!!. Verifique !!!");
    }
}

// The inherited copy is completed with what has no column in Schema: the update text, the rules
// and State. Another field kept outside the schema would have to be added here.
void TCondicaoPagto::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* outra = dynamic_cast<TCondicaoPagto*>(&dest)) {
        outra->Atualizacao = Atualizacao;
        outra->Parcelas = Parcelas;
        outra->State = State;
    }
}

void TCondicaoPagto::Handle(TEvent& event) {
    auto* evento = dynamic_cast<TCondicaoPagtoAtualizada*>(&event);
    // The record that published the event is subscribed as well and must not copy itself.
    if (evento == nullptr || evento->Condicao == nullptr || evento->Condicao == this) {
        return;
    }
    // Unsaved terms share the id 0 without being the same terms, so 0 never counts as a match.
    if (evento->Condicao->IdCondicao == IdCondicao && IdCondicao != 0) {
        Assign(*evento->Condicao);
    }
}
