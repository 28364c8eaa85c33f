#pragma once
// The promotion of a product for a period (table TEstProdutoPromocao, one
// row per company, product and origin). Saving publishes
// TEventoPromocaoAtualizada.

#include "foundation/DovEventBus.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Promotion rules, stored as their texts: 0 "NENHUMA", 1 "MINIMA",
// 2 "MAXIMA", 3 "DESCONTO_FIXO", 4 "DESCONTO_VARIAVEL",
// 5 "DESCONTO_ADICIONAL", 6 "PRECO_FIXO", 7 "LEVE_PAGUE", 8 "GANHA".
enum TTipoRegra : uint8_t {
    trNenhuma,
    trMinima,
    trMaxima,
    trDescontoFixo,
    trDescontoVariavel,
    trDescontoAdicional,
    trPrecoFixo,
    trLevePague,
    trGanha,
};

std::string TipoRegraToStr(TTipoRegra regra);  // a code outside the list gives "NENHUMA"
// The rule of a text compared without regard to case; an unknown text gives 0.
TTipoRegra StrToTipoRegra(std::string_view texto);

class TPromocaoProduto : public TTableRecord<TPromocaoProduto> {
    DOV_ACTIVE_RECORD(TPromocaoProduto, TTableRecord<TPromocaoProduto>)
public:
    uint8_t Origem = 0;
    int32_t Empresa = 0;  // the current company at creation
    int32_t IdProduto = 0;
    double PrecoVista = 0;  // cash price
    double PrecoPrazo = 0;  // instalment price
    int32_t Qtde = 0;
    TTipoRegra TipoRegra = trNenhuma;
    TDateTime Inicio;
    TDateTime Termino;
    TDateTime DataAlteracao;  // now at creation; written, never read
    int32_t Limite = 0;
    int32_t Paga = 0;
    Currency Desconto;
    int32_t IdItemBeneficio = 0;
    int32_t QtdeItemBeneficio = 0;
    bool ClubeDesconto = false;

    void Initialize() override;

    // The row of the record's company and idProduto (the first returned
    // when several origins have one); ERecordNotFound "Promoção para o
    // produto <id> não encontrada!" when there is none.
    void CarregaDoProduto(int32_t idProduto);
    // A new promotion loaded by CarregaDoProduto; none when the product has
    // no promotion. Other failures pass.
    static std::unique_ptr<TPromocaoProduto> Localiza(int32_t idProduto);
    // False for a promotion without dates; else whether the database
    // server's clock lies between Inicio and Termino (both included).
    bool EmVigencia() const;
    // "A período invalido!" (code 1) when Inicio is after Termino; "Valor
    // da promoção inválido!" when a price is 0.
    bool Validate() override;
    // Validate (EValidationError with the messages when it fails), then
    // UPDATE OR INSERT matching company, product and origin, whatever the
    // state, and TEventoPromocaoAtualizada.
    bool Save() override;

    static const TRecordSchema<TPromocaoProduto>& Schema();
};

// Published after every promotion save; Promocao is the promotion saved.
class TEventoPromocaoAtualizada : public TEvent {
    DOV_CLASS(TEventoPromocaoAtualizada, TEvent)
public:
    TPromocaoProduto* Promocao = nullptr;  // not owned
};
