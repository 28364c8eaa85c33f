#pragma once
// The modules the ERP is sold and configured in, and the base of the
// program's runtime modules (objects that start, run and stop with the
// program, such as the tax-table cache).

#include "foundation/DovInterfaces.h"

#include <array>
#include <cstdint>
#include <string_view>

enum class TModulo : uint8_t {
    Geral,
    ContasFinanceiras,
    Vendas,
    ContasPagar,
    ContasReceber,
    Estoque,
    Atendimento,
    Usuarios,
    Sistema,
    SNGPC,
    Gerencial,
    PostoCombustivel,
    SPEDFiscal,
    NotaEletronica,
    BoletoBancario,
    OrdemServico,
    PDV,
    FarmaciaPopular,
    CentroCusto,
    Loteamento,
    Colaboradores,
    Cozia,
    PlanoContas,
    PetShop,
    Explosivos,
    SoftwareHouse,
    Hospital,
    Registradora,
    Expedicao,
    EntregaFutura,
    Sindicatos,
    Farmacia,
    NotaFiscalServico,
    Locacao,
    TEF,
    ProdutorRural,
    Transporte,
    Contador,
    Patrimonio,
    ClubePromocoes,
    Vidracaria,
    Prefeitura,
    TrocoSolidario,
    Fidelidade,
    Pix,
    ContadorMDe,
    POSIntegrado,
    IFood,
    ForcaVendas,
    OrdemProducao,
    Agronegocios,
    Mineracao,
    Comissao,
    VendaConsignada,
    SPEDContribuicoes,
    NotaFiscalComunicacao,
    NuvemShop,
    CardapioDigital,
    RotaEntregas,
    VornDelivery,
    Manutencao,
};

constexpr int ModuloCount = 61;

// Display names, by module value.
inline constexpr std::array<std::string_view, ModuloCount> NomesModulos{
    "Geral",
    "Contas Financeiras",
    "Vendas",
    "Contas a Pagar",
    "Contas a Receber",
    "Estoque",
    "Atendimento",
    "Usuários",
    "Sistema",
    "SNGPC",
    "Gerencial",
    "Posto Combustível",
    "SPED Fiscal",
    "Nota Eletrônica",
    "Boleto Bancário",
    "Ordem de Serviço",
    "PDV",
    "Farmacia Popular",
    "Centro de Custo",
    "Loteamento",
    "Colaboradores",
    "Cozia",
    "Plano de Contas",
    "PetShop",
    "Explosivos",
    "SoftwareHouse",
    "Hospital",
    "Registradora",
    "Expedição",
    "Entrega Futura",
    "Sindicatos",
    "Farmácia",
    "Nota Fiscal Serviço",
    "Locação",
    "TEF",
    "Produtor Rural",
    "Transporte",
    "Contador",
    "Patrimônio",
    "Clube de Promoções",
    "Vidraçaria",
    "Prefeitura",
    "Troco Solidário",
    "Fidelidade",
    "Pix",
    "Contador/MDe",
    "POS Integrado",
    "iFood",
    "Força de Vendas",
    "Ordem de Produção",
    "Agronegócios",
    "Mineração",
    "Comissão",
    "Venda Consignada / Condicional",
    "SPED Contribuições",
    "Nota Fiscal de Comunicação",
    "NuvemShop",
    "Cardápio Digital (Quelvia)",
    "Rota Entregas",
    "Vorn Delivery",
    "Manutenção",
};

// The display name of a module ("" for a value outside the table).
std::string_view NomeModulo(TModulo modulo);

// Whether the module is switched on for this installation. Nothing in this
// program switches a module on, so every module answers false.
bool ModuloAtivo(TModulo modulo);
bool ModuloAtivo(int modulo);

// Base of the runtime modules. Whoever owns a module starts it with Inicia
// and stops it with Finaliza; a descendant that overrides Finaliza calls the
// inherited one last.
class TModuloSistema : public TPersistentNoARC {
public:
    virtual void Inicia() {}
    virtual void Finaliza() {}
    virtual void Executa() {}
};
