/*
 * Stores index quotations, one per index and date, and finds the one in force on a given date.
 * Save checks the value before the date.
 */
#include "domain/finance/UIndiceCotacao.h"

#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

const TRecordSchema<TIndiceCotacao>& TIndiceCotacao::Schema() {
    using T = TIndiceCotacao;
    // Index and date together are the key, so saving a second value for the same day replaces the
    // first.
    static const TRecordSchema<T> schema{
        "TFinIndiceCotacao",
        {Col("IDINDICE", &T::IdIndice, Key), Col("DATA", &T::Data, Key), Col("VALOR", &T::Valor),
         ColFn<T>("USUARIO", [](T&) { return UsuarioAtual ? UsuarioAtual->Nome : std::string(); })},
        {.Form = TWriteForm::UpdateOrInsert, .AnyState = true}};
    return schema;
}

bool TIndiceCotacao::Save() {
    // Written as a negated comparison so that NaN, which is not above 0 either, is refused too.
    if (!(Valor > 0)) {
        throw DovException("O valor da cotacao deve ser maior que zero.");
    }
    if (!(double(Data) > 0)) {
        throw DovException("Informe a data da cotacao.");
    }
    return inherited::Save();
}

RCotacaoIndice TIndiceCotacao::CotacaoNaData(int32_t idIndice, TDateTime data) {
    RCotacaoIndice cotacao;
    if (!(double(data) > 0)) {
        data = SysUtils::Date();
    }
    IQueryPtr query = NewQuery();
    // With quotations on the 1st and the 10th, asking for the 5th finds the 1st; asking for a day
    // before the 1st finds no row and returns the zeroed quotation.
    query->SQL().SetText(
        "SELECT VALOR, DATA FROM TFinIndiceCotacao WHERE IDINDICE = :Indice AND DATA = (SELECT MAX(DATA) FROM "
        "TFinIndiceCotacao WHERE IDINDICE = :IndiceMaximo AND DATA <= :Data)");
    query->ParamByName("Indice").SetAsInteger(idIndice);
    query->ParamByName("IndiceMaximo").SetAsInteger(idIndice);
    query->ParamByName("Data").SetAsDate(data);
    query->Open();
    if (query->IsEmpty()) {
        return cotacao;
    }
    cotacao.IdIndice = idIndice;
    cotacao.Data = query->FieldByName("DATA").AsDateTime();
    cotacao.Valor = query->FieldByName("VALOR").AsFloat();
    return cotacao;
}
