/*
 * Keeps an asset's row together with its vehicle data and rental prices, which are read only when
 * asked for. GetVeiculo and GetPrecos compare ids, so they follow the asset when another one is
 * loaded. Save writes the asset first, because a new one gets its id there, then passes that id on
 * to the parts that were made.
 */
#include "domain/finance/UPatrimonio.h"

#include "domain/finance/UCentroCusto.h"
#include "domain/finance/ULocacaoPrecos.h"
#include "domain/finance/UVeiculo.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SysUtils.h"

TPatrimonio::~TPatrimonio() = default;

const TRecordSchema<TPatrimonio>& TPatrimonio::Schema() {
    static const TRecordSchema<TPatrimonio> schema{
        "TCCUPatrimonio",
        {
            Col("IDPATRIMONIO", &TPatrimonio::IdPatrimonio, Key),
            Col("DESCRICAO", &TPatrimonio::Descricao),
            Col("ABREVIATURA", &TPatrimonio::Abreviatura),
            Col("TIPO", &TPatrimonio::Tipo),
            Col("ATIVO", &TPatrimonio::Ativo),
            ColFn<TPatrimonio>("IDUSUARIO", [](TPatrimonio&) { return UCentroCusto::IdUsuarioAtual(); }),
        }};
    return schema;
}

void TPatrimonio::Load(int id) {
    // Neither 0 nor the id already held reads anything, so the current fields stay as they are.
    if (id == 0 || id == IdPatrimonio) {
        return;
    }
    bool achou = LoadByKey({id});
    // Released before the test so that the query is freed whether or not the row was found.
    ReleaseQuery();
    if (!achou) {
        throw ERecordNotFound(SysUtils::Format("Patrimônio não encontrado ID %d!!!", {id}));
    }
}

// Turns a missing row into nullptr; other exceptions pass through. For id 0 nothing is looked up
// and a new, empty asset is returned.
std::unique_ptr<TPatrimonio> TPatrimonio::Localiza(int idPatrimonio) {
    auto patrimonio = Create();
    try {
        patrimonio->Load(idPatrimonio);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return patrimonio;
}

void TPatrimonio::AssignNewKey() {
    IdPatrimonio = NextId("TCCUPATRIMONIO", "IDPATRIMONIO", 0);
    // Drawing a key also makes the asset active, whatever the caller had set.
    Ativo = true;
}

bool TPatrimonio::Save() {
    if (State == rsViewing) {
        return true;
    }
    if (State == rsDeleting) {
        Exclui();
        return true;
    }
    // Kept from before the write, so that the vehicle is saved with the state the asset came in
    // with.
    const TRecordState estado = State;
    bool valido = DovKeys::ComNovaChave(estado == rsInserting, [this] { return inherited::Save(); });
    ReleaseQuery();
    if (Tipo == 1 && FVeiculo) {
        if (estado == rsInserting) {
            FVeiculo->IdPatrimonio = IdPatrimonio;
        }
        FVeiculo->State = estado;
        FVeiculo->Save();
    }
    if (FPrecos) {
        // Set on every save; for a new asset the id has only just been drawn.
        FPrecos->IdPatrimonio = IdPatrimonio;
        FPrecos->Grava();
    }
    // Saved once, the asset has its row: saving it again updates it.
    State = rsEditing;
    return valido;
}

void TPatrimonio::Exclui() {
    TQueryBuilder& b = Builder();
    // The prices go before the asset they refer to, so no price row is left without one.
    b.Start(qkDelete, "TCCUPRECOLOCACAO");
    b.AddWhere("IDPATRIMONIO", IdPatrimonio);
    b.Execute();
    b.Start(qkDelete, "TCCUPATRIMONIO");
    b.AddWhere("IDPATRIMONIO", IdPatrimonio);
    b.Execute();
    ReleaseQuery();
}

UVeiculo::TVeiculo& TPatrimonio::GetVeiculo() {
    if (!FVeiculo) {
        FVeiculo = UVeiculo::TVeiculo::Create();
    }
    // With matching ids nothing is read again, so edits to the vehicle survive repeated calls.
    if (FVeiculo->IdPatrimonio != IdPatrimonio) {
        FVeiculo->Load(IdPatrimonio);
    }
    return *FVeiculo;
}

TPrecosLocacao& TPatrimonio::GetPrecos() {
    if (!FPrecos) {
        FPrecos = std::make_unique<TPrecosLocacao>();
    }
    // Save gives the prices the asset's id, so the next call after an insert keeps them without
    // another read.
    if (FPrecos->IdPatrimonio != IdPatrimonio) {
        FPrecos->Carrega(IdPatrimonio);
    }
    return *FPrecos;
}
