#include "domain/finance/UPatrimonio.h"

#include "foundation/DovFirebird.h"
#include "platform/SysUtils.h"

const TRecordSchema<TPatrimonio>& TPatrimonio::Schema() {
    static const TRecordSchema<TPatrimonio> schema{
        "TCCUPatrimonio",
        {
            Col("IDPATRIMONIO", &TPatrimonio::IdPatrimonio, Key),
            Col("DESCRICAO", &TPatrimonio::Descricao),
            Col("ABREVIATURA", &TPatrimonio::Abreviatura),
            Col("TIPO", &TPatrimonio::Tipo),
            Col("ATIVO", &TPatrimonio::Ativo),
        }};
    return schema;
}

void TPatrimonio::Load(int id) {
    if (id == 0 || id == IdPatrimonio) {
        return;
    }
    bool achou = LoadByKey({id});
    ReleaseQuery();
    if (!achou) {
        throw ERecordNotFound(SysUtils::Format("Patrimônio não encontrado ID %d!!!", {id}));
    }
}

std::unique_ptr<TPatrimonio> TPatrimonio::Localiza(int idPatrimonio) {
    auto patrimonio = Create();
    try {
        patrimonio->Load(idPatrimonio);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return patrimonio;
}
