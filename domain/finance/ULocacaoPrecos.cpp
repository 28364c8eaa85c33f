/*
 * Keeps an asset's rental prices in memory as a fixed set of entries, one per period, and moves
 * them to and from the database. In memory a period is an index, in the table it is a number of
 * days, and the two conversion functions translate between them. Carrega fills the entries for one
 * asset, callers change them in place, and Grava writes them all back.
 */
#include "domain/finance/ULocacaoPrecos.h"

#include "domain/finance/UCentroCusto.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"

namespace ULocacaoPrecos {

uint8_t PeriodoDosDias(int dias) {
    // Starts at 1 because period 0 is also the result when nothing matches: 7 days stop at index
    // 2, while 1 day falls through to 0.
    for (size_t periodo = 1; periodo < DiasPorPeriodo.size(); ++periodo) {
        if (DiasPorPeriodo[periodo] == dias) {
            return uint8_t(periodo);
        }
    }
    return 0;
}

int DiasDoPeriodo(uint8_t periodo) { return periodo < DiasPorPeriodo.size() ? DiasPorPeriodo[periodo] : 0; }

}  // namespace ULocacaoPrecos

const TRecordSchema<TPrecoLocacao>& TPrecoLocacao::Schema() {
    // The three Key columns are the ones named in Matching and must stay in step with it. FORMA
    // goes through the conversion pair, so period 4 is stored as 15 and read back as 4.
    static const TRecordSchema<TPrecoLocacao> schema{
        "TCCUPRECOLOCACAO",
        {
            ColFn<TPrecoLocacao>("EMPRESA", [](TPrecoLocacao&) { return CodigoEmpresaAtual(); }, uint32_t{Key}),
            Col("IdPatrimonio", &TPrecoLocacao::IdPatrimonio, Key),
            Col("FORMA", &TPrecoLocacao::Periodo, ULocacaoPrecos::DiasDoPeriodo, ULocacaoPrecos::PeriodoDosDias, Key),
            Col("ANTECIPADO", &TPrecoLocacao::Antecipado),
            Col("DEVOLUCAO", &TPrecoLocacao::Devolucao),
            Col("PRORATA", &TPrecoLocacao::ProRata),
        },
        TWriteOptions{.Form = TWriteForm::UpdateOrInsert, .Matching = "Empresa, IdPatrimonio, FORMA"}};
    return schema;
}

TPrecosLocacao::TPrecosLocacao() { Inicializa(); }

TPrecosLocacao::~TPrecosLocacao() = default;

void TPrecosLocacao::Inicializa() {
    // Destroys the old entries, so pointers from Localiza or GetItem do not outlive this call.
    // Carrega zeroes the prices in place and keeps them valid.
    FItens.clear();
    for (size_t periodo = 0; periodo < ULocacaoPrecos::DiasPorPeriodo.size(); ++periodo) {
        auto preco = TPrecoLocacao::Create();
        preco->IdPatrimonio = IdPatrimonio;
        preco->Periodo = uint8_t(periodo);
        FItens.push_back(std::move(preco));
    }
}

void TPrecosLocacao::Carrega(int idPatrimonio) {
    IdPatrimonio = idPatrimonio;
    for (auto& preco : FItens) {
        preco->Antecipado = 0;
        preco->Devolucao = 0;
        preco->ProRata = 0;
    }
    IQueryPtr q = NewQuery();
    q->SQL().SetText("SELECT * FROM TCCUPRECOLOCACAO WHERE EMPRESA = :Empresa AND IDPATRIMONIO = :IdPatrimonio");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdPatrimonio").SetAsInteger(idPatrimonio);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        uint8_t periodo = ULocacaoPrecos::PeriodoDosDias(q->FieldByName("FORMA").AsInteger());
        if (TPrecoLocacao* preco = Localiza(periodo)) {
            preco->LoadFromDataSet(q->DataSet());
        }
    }
}

void TPrecosLocacao::Grava() {
    for (auto& preco : FItens) {
        // The asset may have been changed since the entries were made, so each takes the current
        // id. Entries with zero prices are saved as well.
        preco->IdPatrimonio = IdPatrimonio;
        preco->Save();
        preco->ReleaseQuery();
    }
}

TPrecoLocacao* TPrecosLocacao::Localiza(uint8_t periodo) const {
    for (const auto& preco : FItens) {
        if (preco->Periodo == periodo) {
            return preco.get();
        }
    }
    return nullptr;
}
