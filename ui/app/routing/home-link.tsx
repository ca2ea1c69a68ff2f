import { Link } from '@tanstack/react-router';
import { BrandWordmark, PRODUCT_NAME } from '../../core/kit';

export function HomeLink() {
  return (
    <Link
      to="/app"
      aria-label={`${PRODUCT_NAME} programs`}
      className="inline-flex items-center rounded-md"
    >
      <BrandWordmark title={null} />
    </Link>
  );
}
